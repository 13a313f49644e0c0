// mondrel-thumbnailer: the file browser's thumbnailer for STL models and the program's print and
// project files, hosting the provider libraries registered in the key store.
//   mondrel-thumbnailer -s SIZE INPUT OUTPUT     writes the thumbnail of INPUT as a PNG file
//   mondrel-thumbnailer --register LIBRARY       registers a provider library
//   mondrel-thumbnailer --unregister LIBRARY
// Exit status 0 on success, 1 when no thumbnail or registration could be made, 2 on a wrong call.
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ProviderHost.h"

namespace {

int usage() {
    std::fputs("usage: mondrel-thumbnailer -s SIZE INPUT OUTPUT\n"
               "       mondrel-thumbnailer --register LIBRARY | --unregister LIBRARY\n",
               stderr);
    return 2;
}

// The PNG replaces OUTPUT only once it is complete.
bool savePng(const QImage& image, const QString& path) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

int thumbnail(const char* sizeText, const char* input, const char* output) {
    char* end = nullptr;
    const unsigned long size = std::strtoul(sizeText, &end, 10);
    if (end == sizeText || *end != '\0' || size == 0 || size > 4096) return usage();
    const QString suffix = QFileInfo(QString::fromLocal8Bit(input)).suffix();
    thumbhost::ProviderEntry provider;
    if (suffix.isEmpty() || !thumbhost::findProvider("." + suffix.toStdString(), &provider)) {
        std::fprintf(stderr, "mondrel-thumbnailer: no thumbnail provider registered for %s\n", input);
        return 1;
    }
    const thumbhost::Thumbnail made = thumbhost::runProvider(provider, input, static_cast<std::uint32_t>(size));
    if (made.result < 0) {
        std::fprintf(stderr, "mondrel-thumbnailer: no thumbnail of %s (0x%08X)\n", input, unsigned(made.result));
        return 1;
    }
    if (!savePng(made.image, QString::fromLocal8Bit(output))) {
        std::fprintf(stderr, "mondrel-thumbnailer: cannot write %s\n", output);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "-s") == 0) return thumbnail(argv[2], argv[3], argv[4]);
    if (argc == 3 && (std::strcmp(argv[1], "--register") == 0 || std::strcmp(argv[1], "--unregister") == 0)) {
        const thumb::HRESULT hr = thumbhost::registerLibrary(argv[2], argv[1][2] == 'u');
        if (hr < 0) std::fprintf(stderr, "mondrel-thumbnailer: %s failed (0x%08X)\n", argv[1] + 2, unsigned(hr));
        return hr < 0 ? 1 : 0;
    }
    return usage();
}
