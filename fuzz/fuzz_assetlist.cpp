// Fuzzes the asset list reader: any text either gives packs of safe, sized,
// digested file names or is refused with an AssetError naming the list.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/services/AssetError.h"
#include "engine/services/AssetList.h"

namespace {

// Given to the parser as the list's name and then searched for in its error messages.
const std::string kSource = "fuzz/asset-list.json";

// Aborting is what makes the fuzzer record the input as a failure.
[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

// No absolute path, no backslash, no empty, "." or ".." part.
bool insidePack(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find('/', start);
        const std::string part =
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // "a//b" and "a/" each contain an empty part and are refused, as is "a/../b"; "a/b.png"
        // passes.
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::AssetList list;
    try {
        list = engine::AssetList::parse(text, kSource, "fuzz");
    } catch (const engine::AssetError& e) {
        if (std::string_view(e.what()).find(kSource) == std::string_view::npos)
            fault("asset list error without the list's name", e.what());
        return 0;
    }
    for (const std::string& pack : list.packNames()) {
        if (!list.hasPack(pack)) fault("listed pack not found", pack);
        for (const auto& file : list.files(pack)) {
            // Names stay inside the pack folder.
            if (!insidePack(file.name)) fault("unsafe file name accepted", file.name);
            if (file.bytes < 0) fault("negative size accepted", file.name);
            // Only the length is checked, 32 being an MD5 digest in hex; the characters are not.
            if (file.md5.size() != 32) fault("bad digest accepted", file.md5);
        }
    }
    const std::string absent = "no such pack";
    // The fuzzed text may itself name a pack like this, and then there is nothing to test.
    if (!list.hasPack(absent)) {
        try {
            (void)list.files(absent);
            // Reached only if files did not throw. fault aborts, so the catch below cannot swallow
            // it.
            fault("a missing pack was found", absent);
        } catch (const engine::AssetError&) {
        }
    }
    return 0;
}
