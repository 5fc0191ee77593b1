/*
 * Loads the files of a manifest into a new pack, a limited number of bytes at each turn of the
 * frame pump. A shared job carries the queue, the counters, the reused buffers and the callbacks
 * from turn to turn. Each file is read whole, decoded according to its kind and added to the pack.
 * After every callback the owner's token is checked again, since the callback itself may have cut
 * the owner.
 */
#include "engine/services/Loader.h"

#include <fstream>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/services/Audio.h"
#include "engine/services/FramePump.h"
#include "engine/services/ImageDecoder.h"

namespace engine {

namespace {

// State of one load, held by the pump's closure through a shared pointer, so it outlives the call
// to load().
struct Job {
    std::string folder;
    std::vector<Manifest::Entry> entries;
    std::size_t next = 0;
    std::int64_t loaded = 0;
    std::int64_t total = 0;
    bool failed = false;
    std::shared_ptr<AssetPack> pack;
    PngReader::Buffer scratch;  // inflated rows, for the pack's pictures one after another
    std::string file;           // the bytes of the file being loaded, likewise
    Loader::Callbacks cb;
};

// Reads the file into `bytes` at its size in one go (a stream copy would grow
// and copy it twice); `bytes` keeps its memory from file to file.
void readFile(const std::string& path, std::string& bytes) {
    // Opened at the end, so that tellg() gives the size; a result of -1 is refused below before it
    // can become a huge resize.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot read " + path);
    const std::streamoff size = in.tellg();
    if (size < 0) throw std::runtime_error("cannot read " + path);
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(bytes.data(), size)) throw std::runtime_error("cannot read " + path);
}

void loadEntry(Job& job, const Manifest::Entry& e) {
    const std::string rel = Manifest::pathOf(e.address);
    // Refuses paths that are empty, absolute or contain ".." anywhere, so even a name such as
    // "a..b.png" is rejected.
    if (rel.empty() || rel.front() == '/' || rel.find("..") != std::string::npos)
        throw std::runtime_error("bad address \"" + e.address + "\"");
    std::string& bytes = job.file;
    readFile(job.folder + "/" + rel, bytes);
    if (isImage(e.kind)) {
        job.pack->addTexture(e.name, ImageDecoder::decodeTexture(e.name, bytes, App::instance().backend(), job.scratch));
    } else if (isSound(e.kind)) {
        job.pack->addSound(e.name, Audio::instance().decode(e.name, bytes));
    } else {
        job.pack->addFile(e.name, bytes);
    }
}

}  // namespace

void Loader::load(Scope& owner, const Manifest& manifest, Callbacks callbacks) const {
    auto job = std::make_shared<Job>();
    job->folder = folder_;
    job->cb = std::move(callbacks);
    job->pack = std::make_shared<AssetPack>(manifest.label());
    std::set<std::string> seen;
    for (const auto& e : manifest.entries()) {
        // The first entry with a given name wins; later ones add nothing to the queue or the
        // total.
        if (!seen.insert(e.name).second) continue;
        job->entries.push_back(e);
        job->total += e.bytes;
    }
    std::weak_ptr<void> life = owner.token();
    FramePump::start(life, [job, life] {
        std::int64_t turn = 0;
        // With the limit of 4 MiB, files of 3, 2 and 1 MiB load as 3 and 2 in one turn and 1 in
        // the next. The turn == 0 test lets a file above the limit load at all.
        while (job->next < job->entries.size() && (turn == 0 || turn < kBytesPerTurn)) {
            const auto& e = job->entries[job->next++];
            try {
                loadEntry(*job, e);
            } catch (const std::exception& ex) {
                job->failed = true;
                logError("asset \"" + e.name + "\" of pack \"" + job->pack->name() + "\" failed to load: " + ex.what());
                if (job->cb.error) App::guarded("asset load error", [&] { job->cb.error(e.name, ex.what()); });
                if (life.expired()) return false;
            }
            // Failed files count as well, so progress still reaches the total.
            job->loaded += e.bytes;
            // At least 1 is added, so entries listed with 0 bytes still move the turn off zero.
            turn += std::max<std::int64_t>(1, e.bytes);
        }
        if (job->cb.progress) App::guarded("asset load progress", [&] { job->cb.progress(job->loaded, job->total); });
        if (life.expired()) return false;
        if (job->next < job->entries.size()) return true;
        // The working buffers are released before the completion callback runs. An empty manifest
        // also gets here, after a progress report of 0 of 0.
        job->scratch = {};
        job->file = std::string();
        if (job->failed) return false;
        if (job->cb.complete) App::guarded("asset load completion", [&] { job->cb.complete(job->pack); });
        return false;
    });
}

}  // namespace engine
