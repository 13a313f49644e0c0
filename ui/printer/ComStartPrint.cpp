#include "ComStartPrint.h"

#include <QFile>

#include "app/UiTextTable.h"

namespace {
constexpr int kUploadMs = 10000;
}  // namespace

ComStartPrint::ComStartPrint(const QString& path, com::ProgressCallback callback, void* user)
    : ComCmd(kUploadMs), path_(path), callback_(callback), user_(user) {}

ComStartPrint::~ComStartPrint() {
    if (executed_) return;
    // Refused or cleared before it ran: the waiting job must still end, with the reason.
    emit execErrored(UiTextTable::text(528));
    emit execStoped();
}

ComRet* ComStartPrint::exec(com::Com* link) {
    // A name the printer's command line cannot carry (control characters) is refused by the link.
    ret.code = link->startPrint(QFile::encodeName(path_).toStdString(), callback_, user_, std::string(), timeoutMs());
    if (ret.code == com::kCancelled) emit execAborted();
    else if (ret.code == com::kOutOfSpace) emit execErrored(UiTextTable::text(535));
    else if (ret.code != 0) emit execErrored(UiTextTable::text(528));
    emit execStoped();
    executed_ = true;
    return &ret;
}
