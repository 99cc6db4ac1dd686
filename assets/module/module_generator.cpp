// Makes the show's module: reads the score, synthesises its instruments,
// lays out the patterns and writes the S3M file, or the C++ source that
// embeds it in the program.
//
// usage: module_generator SCORE s3m|cpp OUTPUT
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "assets/module/byte_array_writer.h"
#include "assets/module/module_builder.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string format = argc == 4 ? argv[2] : "";
    if (format != "s3m" && format != "cpp") {
        std::fprintf(stderr, "usage: module_generator SCORE s3m|cpp OUTPUT\n");
        return 2;
    }
    try {
        const std::vector<uint8_t> s3m =
            module_generator::WriteS3m(module_generator::BuildModule(module_generator::ParseScore(ReadFile(argv[1]))));
        WriteFile(argv[3],
                  format == "s3m" ? std::string(s3m.begin(), s3m.end()) : module_generator::ShowModuleSource(s3m));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "module_generator: %s\n", error.what());
        return 1;
    }
    return 0;
}
