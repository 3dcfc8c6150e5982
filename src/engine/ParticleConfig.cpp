/*
 * Turns a particle property list into a ParticleConfig and unpacks the picture such a list may
 * carry. loadParticleConfig reads the file, then readParticleConfig checks the top value and fills
 * a local config through Reader, which puts a fallback in place of a missing or unusable number.
 * The emission rate is read after the count and the lifespan because its own fallback is worked
 * out from them. The picture stays base64 text in the config until decodeParticleImage is called,
 * so loading does no decompression.
 */
#include "engine/ParticleConfig.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Plist.h"

namespace engine {

namespace {

// Reads numbers from the dictionary for one file, warning once per bad key.
struct Reader {
    // Both members are borrowed, so the dictionary and the name string must outlive the Reader.
    const PlistValue& dict;
    const std::string& file;

    float real(const char* key, float fallback) const {
        const PlistValue* value = dict.find(key);
        if (!value) return fallback;
        // NaN is the stand-by answer, so a value that is no number fails the same finite test as a
        // bad one. The 1e9 bound also keeps the later casts to int in range.
        double read = value->asReal(std::nan(""));
        // A float that overflows is as useless as text: no effect needs it.
        if (!std::isfinite(read) || std::fabs(read) > 1e9) {
            logWarning("particles \"%s\": \"%s\" is not a usable number; %g used", file.c_str(),
                       key, static_cast<double>(fallback));
            return fallback;
        }
        return static_cast<float>(read);
    }
    // The first key present of two spellings (exporters disagree on case).
    float real(const char* key, const char* otherKey, float fallback) const {
        // Presence decides, not usability: if the first spelling is there but unusable, the
        // fallback is taken and the second spelling is not tried.
        return dict.find(key) ? real(key, fallback) : real(otherKey, fallback);
    }
    // A value that is too low becomes the floor, not the fallback: -2 with floor 0 gives 0. The
    // fallback passes the same test, so callers give one that is not below the floor.
    float atLeast(const char* key, float floor, float fallback) const {
        float value = real(key, fallback);
        if (value < floor) {
            logWarning("particles \"%s\": \"%s\" is %g, below %g; %g used", file.c_str(), key,
                       static_cast<double>(value), static_cast<double>(floor),
                       static_cast<double>(floor));
            return floor;
        }
        return value;
    }
    // Joins the prefix and the channel name, so "startColor" reads "startColorRed" and so on. A
    // missing channel is 0, alpha included.
    ParticleColor color(const char* prefix) const {
        std::string base(prefix);
        return {real((base + "Red").c_str(), 0.0f), real((base + "Green").c_str(), 0.0f),
                real((base + "Blue").c_str(), 0.0f), real((base + "Alpha").c_str(), 0.0f)};
    }
};

// Keeps the slash so that a file name can be appended directly: "fx/fire.plist" gives "fx/", and a
// name without a folder gives an empty string.
std::string folderOf(std::string_view file) {
    size_t slash = file.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(file.substr(0, slash + 1));
}

// Every particle: where it starts, how long it lives, how it looks.
void readParticle(const Reader& in, ParticleConfig& c) {
    c.sourcePosition = {in.real("sourcePositionx", 0.0f), in.real("sourcePositiony", 0.0f)};
    c.sourcePositionVariance = {in.real("sourcePositionVariancex", 0.0f),
                                in.real("sourcePositionVariancey", 0.0f)};
    // Floored at 0 because the fallback emission rate divides by it. The variance has no floor
    // here; ParticleSim clamps each particle's life instead.
    c.lifespan = in.atLeast("particleLifespan", 0.0f, 0.0f);
    c.lifespanVariance = in.real("particleLifespanVariance", 0.0f);
    c.angle = in.real("angle", 0.0f);
    c.angleVariance = in.real("angleVariance", 0.0f);
    c.startSize = in.real("startParticleSize", 0.0f);
    c.startSizeVariance = in.real("startParticleSizeVariance", 0.0f);
    // Not floored, since -1 is kSameAsStart and has to reach the simulation unchanged. The same
    // holds for minRadius in readModes.
    c.finishSize = in.real("finishParticleSize", 0.0f);
    c.finishSizeVariance =
        in.real("finishParticleSizeVariance", "FinishParticleSizeVariance", 0.0f);
    c.rotationStart = in.real("rotationStart", 0.0f);
    c.rotationStartVariance = in.real("rotationStartVariance", 0.0f);
    c.rotationEnd = in.real("rotationEnd", 0.0f);
    c.rotationEndVariance = in.real("rotationEndVariance", 0.0f);
    c.startColor = in.color("startColor");
    c.startColorVariance = in.color("startColorVariance");
    c.finishColor = in.color("finishColor");
    c.finishColorVariance = in.color("finishColorVariance");
}

// The two emitter kinds' own values.
void readModes(const Reader& in, const PlistValue& root, ParticleConfig& c) {
    // Gravity mode
    c.gravity = {in.real("gravityx", 0.0f), in.real("gravityy", 0.0f)};
    c.speed = in.real("speed", 0.0f);
    c.speedVariance = in.real("speedVariance", 0.0f);
    c.radialAcceleration = in.real("radialAcceleration", 0.0f);
    c.radialAccelerationVariance = in.real("radialAccelVariance", 0.0f);
    c.tangentialAcceleration = in.real("tangentialAcceleration", 0.0f);
    c.tangentialAccelerationVariance = in.real("tangentialAccelVariance", 0.0f);
    c.rotationIsDir = root.boolFor("rotationIsDir");

    // Radius mode
    c.maxRadius = in.real("maxRadius", 0.0f);
    c.maxRadiusVariance = in.real("maxRadiusVariance", 0.0f);
    c.minRadius = in.real("minRadius", 0.0f);
    c.minRadiusVariance = in.real("minRadiusVariance", 0.0f);
    c.rotatePerSecond = in.real("rotatePerSecond", 0.0f);
    c.rotatePerSecondVariance = in.real("rotatePerSecondVariance", 0.0f);
}

}  // namespace

// Works on a local config and moves it to `out` at the end, so a refused file leaves the caller's
// config as it was.
bool readParticleConfig(const PlistValue& root, std::string_view name, ParticleConfig& out) {
    std::string file(name);
    if (!root.isDict()) {
        logError("particles \"%s\": the top value is not a dictionary", file.c_str());
        return false;
    }
    const Reader in{root, file};
    ParticleConfig c;

    // Emission
    float count = in.real("maxParticles", 0.0f);
    // Clamped while still a float, then cut to a whole number: 12000 becomes 10000, -5 becomes 0
    // and 2.7 becomes 2.
    if (count < 0.0f || count > static_cast<float>(ParticleConfig::kMaxParticlesLimit)) {
        float clamped =
            std::clamp(count, 0.0f, static_cast<float>(ParticleConfig::kMaxParticlesLimit));
        logWarning("particles \"%s\": \"maxParticles\" %g clamped to %g", file.c_str(),
                   static_cast<double>(count), static_cast<double>(clamped));
        count = clamped;
    }
    c.maxParticles = static_cast<int>(count);
    c.duration = in.real("duration", ParticleConfig::kForever);
    // Any negative duration means "for ever", as -1 does.
    if (c.duration < 0.0f) c.duration = ParticleConfig::kForever;
    int mode = static_cast<int>(in.real("emitterType", 0.0f));
    if (mode != ParticleConfig::MODE_GRAVITY && mode != ParticleConfig::MODE_RADIUS) {
        logWarning("particles \"%s\": \"emitterType\" %d is unknown; gravity used", file.c_str(),
                   mode);
        mode = ParticleConfig::MODE_GRAVITY;
    }
    c.mode = static_cast<ParticleConfig::EmitterMode>(mode);
    int position = static_cast<int>(in.real("positionType", 0.0f));
    // The range test must come before the cast to the enum. An unknown number, such as 3, falls
    // back to FREE without a warning.
    c.positionType = position >= 0 && position <= 2
                         ? static_cast<ParticleConfig::PositionType>(position)
                         : ParticleConfig::POSITION_FREE;

    readParticle(in, c);
    readModes(in, root, c);

    // Emission rate last: it defaults from the count and the lifespan.
    float fallbackRate = c.lifespan > 0.0f ? static_cast<float>(c.maxParticles) / c.lifespan : 0.0f;
    c.emissionRate = in.atLeast("emissionRate", 0.0f, fallbackRate);

    // Drawing
    std::string texture = root.stringFor("textureFileName");
    // The texture is named relative to the .plist, so "fire.png" in "fx/fire.plist" becomes
    // "fx/fire.png". Without a name the field stays empty instead of holding a bare folder.
    if (!texture.empty()) c.textureFile = folderOf(name) + texture;
    c.textureImageData = root.stringFor("textureImageData");
    c.blendSource = static_cast<int>(in.real("blendFuncSource", 770.0f));
    c.blendDestination = static_cast<int>(in.real("blendFuncDestination", 771.0f));
    c.yCoordFlipped = in.real("yCoordFlipped", 0.0f) > 0.0f;

    out = std::move(c);
    return true;
}

namespace {

// Inflates gzip or zlib data (zlib tells them apart by their headers).
bool inflateImage(const std::vector<std::uint8_t>& packed, std::vector<std::uint8_t>& out,
                  const char*& problem) {
    z_stream stream{};
    // 15 allows the largest window, and adding 32 makes zlib detect a gzip or zlib header by
    // itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        problem = "cannot start decompressing";
        return false;
    }
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    std::uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        // Only the output side is set again on each pass; inflate moves the input pointer and
        // count on by itself.
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        rc = inflate(&stream, Z_NO_FLUSH);
        // If the input ran out just as the chunk filled, the next call can make no progress and
        // returns an error, which ends the loop here.
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        // Only the part that was written is copied: 20000 bytes arrive as 16384 and then 3616.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        // Testing after each chunk keeps a small input from growing without limit; the output
        // passes the limit by at most one chunk. rc is overwritten because the chunk that crosses
        // it may also have ended the stream.
        if (out.size() > kMaxEmbeddedImageBytes) {
            rc = Z_MEM_ERROR;
            break;
        }
        // No progress with input left over means a cut-off stream.
        if (rc == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            rc = Z_DATA_ERROR;
            break;
        }
    }
    // Each way out of the loop passes here, so zlib's state is freed on failure too.
    inflateEnd(&stream);
    if (rc != Z_STREAM_END) {
        problem = out.size() > kMaxEmbeddedImageBytes ? "is too large" : "is damaged";
        return false;
    }
    return true;
}

}  // namespace

bool decodeParticleImage(const ParticleConfig& config, std::string_view name,
                         std::vector<std::uint8_t>& image) {
    std::string file(name);
    if (config.textureImageData.empty()) return false;
    std::vector<std::uint8_t> packed;
    if (!decodeBase64(config.textureImageData, packed) || packed.empty()) {
        logWarning("particles \"%s\": \"textureImageData\" is not base64", file.c_str());
        return false;
    }
    // gzip starts 1f 8b; zlib starts with a byte whose low nibble is 8 and
    // a header that is a multiple of 31. Anything else is the image itself.
    bool gzip = packed.size() >= 2 && packed[0] == 0x1f && packed[1] == 0x8b;
    // For example 78 9c passes: the low nibble of 78 is 8, and 0x789c is 30876, or 31 x 996. A PNG
    // file starts with 89, whose low nibble is 9, so it is kept as it is.
    bool zlib =
        packed.size() >= 2 && (packed[0] & 0x0f) == 8 && ((packed[0] << 8) | packed[1]) % 31 == 0;
    if (!gzip && !zlib) {
        if (packed.size() > kMaxEmbeddedImageBytes) {
            logWarning("particles \"%s\": the embedded picture is too large", file.c_str());
            return false;
        }
        image = std::move(packed);
        return true;
    }
    // Inflated into a separate buffer, so a damaged stream does not leave half a picture in
    // `image`.
    std::vector<std::uint8_t> inflated;
    const char* problem = "";
    if (!inflateImage(packed, inflated, problem)) {
        logWarning("particles \"%s\": the embedded picture %s", file.c_str(), problem);
        return false;
    }
    image = std::move(inflated);
    return true;
}

bool loadParticleConfig(std::string_view name, ParticleConfig& out) {
    PlistValue root;
    if (!readPlistFile(name, root, FileKind::PARTICLE)) return false;
    return readParticleConfig(root, name, out);
}

}  // namespace engine
