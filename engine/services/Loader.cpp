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

struct Job {
    std::string folder;
    std::vector<Manifest::Entry> entries;
    std::size_t next = 0;
    std::int64_t loaded = 0;
    std::int64_t total = 0;
    bool failed = false;
    std::shared_ptr<AssetPack> pack;
    std::vector<PngReader::Buffer> scratch;  // rows being inflated, for each decoding thread
    std::vector<std::string> files;          // the bytes of a turn's files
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

std::string relativePath(const Manifest::Entry& e) {
    const std::string rel = Manifest::pathOf(e.address);
    if (rel.empty() || rel.front() == '/' || rel.find("..") != std::string::npos)
        throw std::runtime_error("bad address \"" + e.address + "\"");
    return rel;
}

// The work an entry counts toward its turn: a picture's decoded pixels (told
// by its header, whatever its encoding), any other file's listed size.
std::int64_t workOf(const Manifest::Entry& e, const std::string& bytes) {
    if (isImage(e.kind))
        if (const auto size = ImageDecoder::headerSize(bytes)) return 4 * size->first * size->second;
    return e.bytes;
}

void failed(Job& job, const std::string& name, const std::string& message, const std::weak_ptr<void>& life) {
    job.failed = true;
    logError("asset \"" + name + "\" of pack \"" + job.pack->name() + "\" failed to load: " + message);
    if (job.cb.error && !life.expired()) App::guarded("asset load error", [&] { job.cb.error(name, message); });
}

}  // namespace

void Loader::load(Scope& owner, const Manifest& manifest, Callbacks callbacks) const {
    auto job = std::make_shared<Job>();
    job->folder = folder_;
    job->cb = std::move(callbacks);
    job->pack = std::make_shared<AssetPack>(manifest.label());
    std::set<std::string> seen;
    for (const auto& e : manifest.entries()) {
        if (!seen.insert(e.name).second) continue;
        job->entries.push_back(e);
        job->total += e.bytes;
    }
    std::weak_ptr<void> life = owner.token();
    FramePump::start(life, [job, life] {
        // The turn's entries, chosen by counted work alone, so that a load
        // ends on the same frame however fast the pictures decode.
        std::vector<std::size_t> turnEntries;
        std::vector<std::string> errors;
        std::int64_t turn = 0;
        while (job->next < job->entries.size() && (turn == 0 || turn < kWorkPerTurn)) {
            const std::size_t i = job->next++;
            const auto& e = job->entries[i];
            if (job->files.size() <= turnEntries.size()) job->files.emplace_back();
            std::string& bytes = job->files[turnEntries.size()];
            std::string error;
            try {
                readFile(job->folder + "/" + relativePath(e), bytes);
            } catch (const std::exception& ex) {
                bytes.clear();
                error = ex.what();
            }
            turn += std::max<std::int64_t>(1, workOf(e, bytes));
            turnEntries.push_back(i);
            errors.push_back(error);
        }
        // The pictures decode together; everything is added and reported in the manifest's order.
        std::vector<ImageDecoder::Picture> pictures;
        std::vector<std::size_t> pictureAt(turnEntries.size(), SIZE_MAX);
        for (std::size_t k = 0; k < turnEntries.size(); ++k) {
            const auto& e = job->entries[turnEntries[k]];
            if (!errors[k].empty() || !isImage(e.kind)) continue;
            pictureAt[k] = pictures.size();
            pictures.push_back({e.name, &job->files[k]});
        }
        std::vector<ImageDecoder::Decoded> decoded;
        try {
            decoded = ImageDecoder::decodeTextures(pictures, App::instance().backend(), job->scratch);
        } catch (const std::exception& ex) {
            decoded.assign(pictures.size(), {nullptr, ex.what()});
        }
        for (std::size_t k = 0; k < turnEntries.size(); ++k) {
            const auto& e = job->entries[turnEntries[k]];
            std::string error = errors[k];
            if (error.empty()) {
                try {
                    if (pictureAt[k] != SIZE_MAX) {
                        ImageDecoder::Decoded& d = decoded[pictureAt[k]];
                        if (d.error.empty()) job->pack->addTexture(e.name, std::move(d.texture)); else error = d.error;
                    } else if (isSound(e.kind)) {
                        job->pack->addSound(e.name, Audio::instance().decode(e.name, job->files[k]));
                    } else {
                        job->pack->addFile(e.name, job->files[k]);
                    }
                } catch (const std::exception& ex) {
                    error = ex.what();
                }
            }
            if (!error.empty()) {
                failed(*job, e.name, error, life);
                if (life.expired()) return false;
            }
            job->loaded += e.bytes;
        }
        // A large file's bytes go back to the system at once.
        for (std::string& bytes : job->files) std::string().swap(bytes);
        if (job->cb.progress) App::guarded("asset load progress", [&] { job->cb.progress(job->loaded, job->total); });
        if (life.expired()) return false;
        if (job->next < job->entries.size()) return true;
        std::vector<PngReader::Buffer>().swap(job->scratch);
        std::vector<std::string>().swap(job->files);
        if (job->failed) return false;
        if (job->cb.complete) App::guarded("asset load completion", [&] { job->cb.complete(job->pack); });
        return false;
    });
}

}  // namespace engine
