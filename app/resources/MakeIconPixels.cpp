// make_icon_pixels: runs while the program is built.  It decodes the program's
// icon from its PNG files and writes their pixels out as a C++ source file, so
// that the program shows its icon without decoding anything as it starts
// (decoding the five PNG files took about a twentieth of the start).
//
//   make_icon_pixels OUT.cpp ICON.png...
//
// Each file is one square size of the icon.  The pixels are written as the
// window system is handed them (QImage::Format_ARGB32_Premultiplied), row by
// row, one 32-bit word each.
#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

int fail(const std::string &text)
{
    std::fprintf(stderr, "make_icon_pixels: %s\n", text.c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return fail("usage: make_icon_pixels OUT.cpp ICON.png...");
    const std::string outPath = argv[1];
    std::vector<QImage> sizes;
    for (int i = 2; i < argc; ++i) {
        const QImage image(QString::fromLocal8Bit(argv[i]));
        if (image.isNull())
            return fail(std::string("cannot read ") + argv[i]);
        if (image.width() != image.height())
            return fail(std::string(argv[i]) + " is not square");
        sizes.push_back(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << "// Made by make_icon_pixels from the program's icon files while the program\n"
           "// was built; not to be edited.\n"
           "#include \"app/IconPixels.h\"\n\n"
           "#include <cstdint>\n\n"
           "namespace {\n";
    char word[16];
    for (size_t s = 0; s < sizes.size(); ++s) {
        const QImage &image = sizes[s];
        out << "\nconst std::uint32_t kPixels" << s << "[] = {";
        int column = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const std::uint32_t *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                std::snprintf(word, sizeof word, "0x%08xu,", static_cast<unsigned>(row[x]));
                out << (column++ % 8 == 0 ? "\n    " : " ") << word;
            }
        }
        out << "\n};\n";
    }
    out << "\nconst TIconPixels kSizes[] = {\n";
    for (size_t s = 0; s < sizes.size(); ++s)
        out << "    {" << sizes[s].width() << ", kPixels" << s << "},\n";
    out << "};\n\n} // namespace\n\n"
           "std::span<const TIconPixels> ProgramIconPixels() { return kSizes; }\n";
    out.close();
    if (!out) {
        std::remove(outPath.c_str());
        return fail("cannot write " + outPath);
    }
    return 0;
}
