// mondrel-thumbnailer: the file browser's thumbnailer for STL models and the program's print and
// project files, hosting the provider libraries registered in the key store.
//   mondrel-thumbnailer -s SIZE INPUT OUTPUT     writes the thumbnail of INPUT as a PNG file
//   mondrel-thumbnailer --register LIBRARY       registers a provider library
//   mondrel-thumbnailer --unregister LIBRARY
// Exit status 0 on success, 1 when no thumbnail or registration could be made, 2 on a wrong call.
#include <QBuffer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ProviderHost.h"
#include "base/FileNameText.h"
#include "base/FileUtil.h"

namespace {

int usage() {
    std::fputs("usage: mondrel-thumbnailer -s SIZE INPUT OUTPUT\n"
               "       mondrel-thumbnailer --register LIBRARY | --unregister LIBRARY\n",
               stderr);
    return 2;
}

// The text after the last '.' of the file's own name, as given; empty when that name has none.
std::string suffixOf(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The PNG replaces OUTPUT only once it is complete.
bool savePng(const QImage& image, const std::string& path) {
    QBuffer png;
    if (!png.open(QIODevice::WriteOnly) || !image.save(&png, "PNG")) return false;
    base::ReplacingFile file(path, true);
    file.stream().write(png.data().constData(), png.data().size());
    return file.commit();
}

// INPUT and OUTPUT are used as the bytes they are: a file browser hands over any name Linux
// allows, UTF-8 or not, and only those bytes name the file. Messages show them with the bytes that
// are no UTF-8 escaped.
int thumbnail(const char* sizeText, const std::string& input, const std::string& output) {
    char* end = nullptr;
    const unsigned long size = std::strtoul(sizeText, &end, 10);
    if (end == sizeText || *end != '\0' || size == 0 || size > 4096) return usage();
    const std::string suffix = suffixOf(input);
    const std::string shownInput = base::shownFileName(input);
    thumbhost::ProviderEntry provider;
    if (suffix.empty() || !thumbhost::findProvider("." + suffix, &provider)) {
        std::fprintf(stderr, "mondrel-thumbnailer: no thumbnail provider registered for %s\n", shownInput.c_str());
        return 1;
    }
    const thumbhost::Thumbnail made = thumbhost::runProvider(provider, input, static_cast<std::uint32_t>(size));
    if (made.result < 0) {
        std::fprintf(stderr, "mondrel-thumbnailer: no thumbnail of %s (0x%08X)\n", shownInput.c_str(),
                     unsigned(made.result));
        return 1;
    }
    if (!savePng(made.image, output)) {
        std::fprintf(stderr, "mondrel-thumbnailer: cannot write %s\n", base::shownFileName(output).c_str());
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
