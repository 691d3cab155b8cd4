/*
 * Reads audio through libsndfile into per-channel float blocks, writes 32-bit float WAV files by
 * hand, and measures channel levels. AudioFileReader::open refuses unsupported rates and channel
 * counts, and refuses seekable files that end early, using libsndfile's log or the tail of an Ogg
 * file. It then records the length the file states, and read() holds each block against that
 * length while turning interleaved frames into one array per channel. AudioFileWriter must be used
 * in the order create, write any number of times, then finish: create writes a header with zero
 * sizes, write appends samples and counts their bytes, and finish rewrites the header at offset 0
 * before committing. readAudioClip, writeAudioFile and measureLevels drive these objects in blocks
 * of 65536 frames.
 */
#include "AudioFile.h"

#include "Foundation/FileReading.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace EmberfallTools {

namespace {

// The inclusive range of sample rates open() accepts; a file outside it is refused before any
// audio is read.
constexpr double minimumRate = 8000;
constexpr double maximumRate = 192000;

// A WAV file's sizes are 32-bit: the RIFF chunk holds "WAVE", the format chunk (8 +
// 18 bytes), the fact chunk (8 + 4) and the data chunk's header (8) besides the data.
constexpr std::uint64_t riffOverhead = 4 + 26 + 12 + 8;
// The RIFF size field holds riffOverhead + dataBytes and must fit in 32 bits, so the data may take
// at most 4294967245 bytes.
constexpr std::uint64_t maximumDataBytes = 0xFFFFFFFFull - riffOverhead;
// 12 bytes of RIFF header ("RIFF", size, "WAVE") plus the format, fact and data headers: 58 bytes,
// with the data size ending the header at offset 54.
constexpr std::size_t headerBytes = 12 + 26 + 12 + 8;

// Writes the low `bytes` bytes of value, lowest first, and drops the rest; for example 3 with
// bytes 2 gives 03 00.
void putLittleEndian(unsigned char* out, std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k)
        out[k] = static_cast<unsigned char>(value >> (8 * k));
}

// RIFF "WAVE", "fmt " (IEEE float, the 18-byte form with an empty extension),
// "fact" (frames per channel) and the "data" chunk's header.
std::array<unsigned char, headerBytes> wavHeader(double sampleRate, std::size_t channels,
                                                 std::uint64_t dataBytes) {
    std::array<unsigned char, headerBytes> h{};
    // The rate is truncated to whole hertz, so 44100.7 is stored as 44100.
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    // Bytes per frame: 4 per channel, so 8 for stereo.
    const auto blockAlign = static_cast<std::uint32_t>(channels * sizeof(float));
    std::memcpy(&h[0], "RIFF", 4);
    // Counts every byte after the first 8. It is 50 in the header that create() writes, until
    // finish() rewrites it with the real data size.
    putLittleEndian(&h[4], static_cast<std::uint32_t>(riffOverhead + dataBytes), 4);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    putLittleEndian(&h[16], 18, 4);
    putLittleEndian(&h[20], 3, 2); // WAVE_FORMAT_IEEE_FLOAT
    putLittleEndian(&h[22], static_cast<std::uint32_t>(channels), 2);
    putLittleEndian(&h[24], rate, 4);
    // Bytes per second, e.g. 48000 × 8 = 384000 for stereo.
    putLittleEndian(&h[28], rate * blockAlign, 4);
    putLittleEndian(&h[32], blockAlign, 2);
    putLittleEndian(&h[34], 32, 2);
    putLittleEndian(&h[36], 0, 2); // no extension
    std::memcpy(&h[38], "fact", 4);
    putLittleEndian(&h[42], 4, 4);
    // Frames per channel, the data size divided by the frame size; for example 524288 bytes of
    // stereo give 65536.
    putLittleEndian(&h[46], static_cast<std::uint32_t>(dataBytes / blockAlign), 4);
    std::memcpy(&h[50], "data", 4);
    putLittleEndian(&h[54], static_cast<std::uint32_t>(dataBytes), 4);
    return h;
}

std::string systemError() {
    return std::strerror(errno);
}

// Whether libsndfile found the file shorter than its header says: it then reads what
// there is, and notes the sound chunk's stated size as "(should be N)" in its log
// ("data" in RIFF files, "SSND" in AIFF).
bool headerClaimsMoreThanTheFileHolds(SNDFILE* file) {
    // libsndfile copies its log into this 16 KiB buffer, and the resize cuts the string at the
    // first NUL so only the text is scanned.
    std::string log(16384, '\0');
    sf_command(file, SFC_GET_LOG_INFO, log.data(), int(log.size()));
    log.resize(std::strlen(log.c_str()));
    for (std::size_t start = 0; start < log.size();) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        std::string_view line(log.data() + start, end - start);
        // Log lines are indented with spaces, which are stripped before the chunk name is
        // compared.
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        if ((line.starts_with("data") || line.starts_with("SSND")) &&
            line.find("(should be") != std::string_view::npos)
            return true;
        // Steps past the newline; after the last line, start passes the end and the loop stops.
        start = end + 1;
    }
    return false;
}

// Whether an Ogg file stops before its stream's end. An Ogg file states no length: its
// decoder plays up to the last page there is, so a file cut short reads as a shorter
// one. Its stream's last page carries the end-of-stream flag and ends the file; a file
// cut short ends without it, or in the middle of a page.
bool oggStreamEndsEarly(const std::string& path) {
    constexpr std::size_t pageHeader = 27; // "OggS", version, flags, ... segment count
    // The longest possible Ogg page is a 27-byte header, a 255-entry segment table and 255
    // segments of 255 bytes (65307 bytes), so the last page lies within this much of the end.
    constexpr std::size_t largestPage = 27 + 255 + 255 * 255;
    constexpr unsigned char endOfStream = 0x04;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false; // sndfile has it open: nothing more to learn here
    struct stat info {};
    std::string tail;
    if (fstat(fd, &info) == 0 && info.st_size > 0) {
        const auto size = static_cast<std::size_t>(info.st_size);
        tail.resize(std::min(size, largestPage));
        // Reads only the tail, starting at size minus the tail's length.
        const ssize_t n = pread(fd, tail.data(), tail.size(), off_t(size - tail.size()));
        // A short read shrinks the tail to what arrived; a failed read leaves it empty.
        tail.resize(n > 0 ? std::size_t(n) : 0);
    }
    ::close(fd);
    // The last page is the one that begins with the capture pattern and ends the file.
    for (std::size_t at = tail.rfind("OggS"); at != std::string::npos;
         at = at == 0 ? std::string::npos : tail.rfind("OggS", at - 1)) {
        // A match this close to the end cannot hold a full header, so the search moves on to an
        // earlier match.
        if (tail.size() - at < pageHeader)
            continue;
        // Byte 26 of a page header is its segment count, and the segment table of that many lacing
        // bytes follows it.
        const auto segments = static_cast<unsigned char>(tail[at + 26]);
        if (tail.size() - at < pageHeader + segments)
            continue;
        // A page's length is its header, its table and the sum of its lacing values; for example
        // one segment of 100 bytes gives 27 + 1 + 100 = 128.
        std::size_t length = pageHeader + segments;
        for (std::size_t k = 0; k < segments; ++k)
            length += static_cast<unsigned char>(tail[at + pageHeader + k]);
        // Only a page that ends exactly at the file's end is taken as the last page. Byte 5 holds
        // its flags, and the file ends early when the end-of-stream bit is clear.
        if (at + length == tail.size())
            return (static_cast<unsigned char>(tail[at + 5]) & endOfStream) == 0;
    }
    return true; // cut in the middle of a page
}

// Why libsndfile could not open `path`, in our words: what is wrong with the file
// rather than the library's own message ("System error : ...").
std::string whyUnreadable(const std::string& path, int libraryError) {
    // A real path is checked for causes first, because the library's error code alone does not
    // tell them apart.
    if (path != "-") { // standard input has no path to look at
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            return fileErrorText(errno);
        if (S_ISDIR(info.st_mode))
            return "it is a folder";
        // Opening the path shows whether it can be read at all. O_NONBLOCK keeps the open from
        // waiting on a FIFO that has no writer, and O_NOCTTY keeps a terminal from becoming the
        // controlling one.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return fileErrorText(errno);
        ::close(fd);
        // The empty-file case is reached only once the file has opened, so a permission error is
        // reported before it.
        if (S_ISREG(info.st_mode) && info.st_size == 0)
            return "the file is empty";
    }
    // The library's code is used only when the path itself gave no reason.
    switch (libraryError) {
    case SF_ERR_UNRECOGNISED_FORMAT:
        return "it is not an audio file in a format that can be read";
    case SF_ERR_UNSUPPORTED_ENCODING:
        return "its audio is in an encoding that cannot be decoded";
    case SF_ERR_SYSTEM:
        return "it cannot be read";
    default: // malformed, or a header that leaves out what a reader needs (rate 0)
        return "its header is damaged or incomplete";
    }
}

} // namespace

// ---- reading ---------------------------------------------------------------

struct AudioFileReader::File {
    // Owns the libsndfile handle and closes it on destruction; copying is deleted so that it is
    // closed once.
    explicit File(SNDFILE* handle) : handle(handle) {}
    ~File() { sf_close(handle); }
    SNDFILE* handle;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
};

AudioFileReader::AudioFileReader(std::unique_ptr<File> file, std::string path, double rate,
                                 std::size_t channels, std::optional<std::size_t> stated)
    : file(std::move(file)), path(std::move(path)), rate(rate), channelCount(channels),
      stated(stated) {}

AudioFileReader::~AudioFileReader() = default;

std::unique_ptr<AudioFileReader> AudioFileReader::open(const std::string& path,
                                                       std::string& error) {
    SF_INFO info{};
    SNDFILE* handle = sf_open(path.c_str(), SFM_READ, &info);
    if (!handle) {
        // sf_error(nullptr) gives the error of the failed sf_open.
        error = "cannot read '" + path + "': " + whyUnreadable(path, sf_error(nullptr));
        return nullptr;
    }
    // The handle is wrapped at once, so each refusal below closes it when it returns.
    auto file = std::make_unique<File>(handle);
    // For example, 96000 Hz passes and 4000 Hz is refused.
    if (info.samplerate < minimumRate || info.samplerate > maximumRate) {
        error = "'" + path + "' has a sample rate of " + std::to_string(info.samplerate) +
                " Hz; 8000 to 192000 Hz are supported";
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2) {
        error = "'" + path + "' has " + std::to_string(info.channels) +
                " channels; mono and stereo are supported";
        return nullptr;
    }
    // Only seekable files are checked this way; a stream's header claim is not held against it.
    if (info.seekable && headerClaimsMoreThanTheFileHolds(file->handle)) {
        error = "'" + path + "' ends early: it holds less audio than its header states";
        return nullptr;
    }
    if (info.seekable && (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG &&
        oggStreamEndsEarly(path)) {
        error = "'" + path + "' ends early: its Ogg stream stops before its last page";
        return nullptr;
    }
    // A file states its length in its header (a compressed one through its index);
    // MPEG audio only estimates it, and a stream cannot know it.
    std::optional<std::size_t> stated;
    const bool estimated = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    // A length is kept only for a seekable, non-MPEG file with a count in 0…SF_COUNT_MAX−1;
    // otherwise there is none and read() never reports an early end.
    if (info.seekable && !estimated && info.frames >= 0 && info.frames < SF_COUNT_MAX)
        stated = static_cast<std::size_t>(info.frames);
    return std::unique_ptr<AudioFileReader>(new AudioFileReader(
        std::move(file), path, info.samplerate, static_cast<std::size_t>(info.channels), stated));
}

std::optional<std::size_t> AudioFileReader::read(std::span<float* const> channels,
                                                 std::size_t frames, std::string& error) {
    // The interleaved buffer only grows, so repeated reads of the same size allocate only once.
    if (interleaved.size() < frames * channelCount)
        interleaved.resize(frames * channelCount);
    std::size_t got = 0;
    // libsndfile may return fewer frames than asked, so reading goes on until the block is full or
    // a call returns 0 or less.
    while (got < frames) {
        const sf_count_t n = sf_readf_float(file->handle, interleaved.data() + got * channelCount,
                                            static_cast<sf_count_t>(frames - got));
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // Errors are checked once after the loop. The message counts earlier reads plus this partial
    // block, whose frames are then not delivered.
    if (sf_error(file->handle) != SF_ERR_NO_ERROR) {
        error = "cannot read '" + path + "' to its end: " + sf_strerror(file->handle) + " (after " +
                std::to_string(framesRead + got) + " frames)";
        return std::nullopt;
    }
    framesRead += got;
    // A short block before the stated length is an error. For example, with 1000 frames stated, a
    // full 512-frame block then 188 of 512 leaves framesRead at 700, and reading fails "after 700
    // of the 1000".
    if (got < frames && stated && framesRead < *stated) {
        error = "'" + path + "' ends early: after " + std::to_string(framesRead) + " of the " +
                std::to_string(*stated) + " frames it states";
        return std::nullopt;
    }
    // Frame i of channel c sits at i × channelCount + c in the interleaved buffer.
    for (std::size_t c = 0; c < channelCount; ++c)
        for (std::size_t i = 0; i < got; ++i)
            channels[c][i] = interleaved[i * channelCount + c];
    return got;
}

std::optional<AudioClip> readAudioFile(const std::string& path, std::string& error,
                                       std::optional<std::size_t> maximumFrames) {
    std::unique_ptr<AudioFileReader> reader = AudioFileReader::open(path, error);
    if (!reader)
        return std::nullopt;
    return readAudioClip(*reader, error, maximumFrames);
}

std::optional<AudioClip> readAudioClip(AudioFileReader& reader, std::string& error,
                                       std::optional<std::size_t> maximumFrames) {
    constexpr std::size_t blockFrames = 65536;
    AudioClip clip;
    clip.sampleRate = reader.sampleRate();
    clip.channels.assign(reader.channels(), {});
    std::vector<float*> block(reader.channels());
    for (;;) {
        const std::size_t start = clip.frames();
        // With no limit, SIZE_MAX makes blocks always 65536 frames. With a limit of 100000, the
        // requests are 65536, then 34464, then 0, which stops the loop.
        const std::size_t want = std::min(blockFrames, maximumFrames.value_or(SIZE_MAX) - start);
        if (want == 0)
            break;
        for (std::size_t c = 0; c < block.size(); ++c) {
            // The channels are grown before taking pointers, because resize may move the data.
            clip.channels[c].resize(start + want);
            block[c] = clip.channels[c].data() + start;
        }
        std::optional<std::size_t> got = reader.read(block, want, error);
        if (!got)
            return std::nullopt;
        // Each channel is trimmed to the frames actually read, keeping all channels the same
        // length.
        for (auto& channel : clip.channels)
            channel.resize(start + *got);
        if (*got < want)
            break;
    }
    return clip;
}

// ---- writing ---------------------------------------------------------------

AudioFileWriter::AudioFileWriter(std::unique_ptr<AtomicFile> file, std::size_t channels)
    : file(std::move(file)), channelCount(channels) {}

AudioFileWriter::~AudioFileWriter() = default;

std::unique_ptr<AudioFileWriter> AudioFileWriter::create(const std::string& path, double sampleRate,
                                                         std::size_t channels, std::string& error) {
    // The channel count must fit the header's 16-bit field. Written as !(…), the rate test also
    // refuses NaN, and its upper bound keeps the byte rate of 8-byte frames within 32 bits.
    if (channels < 1 || channels > 0xFFFF || !(sampleRate >= 1 && sampleRate <= 0xFFFFFFFF / 8)) {
        error = "cannot write '" + path + "': no WAV file holds that format";
        return nullptr;
    }
    std::unique_ptr<AtomicFile> file = AtomicFile::create(path, error);
    if (!file)
        return nullptr;
    // The sizes are filled in at the end, which needs a file that can be written again
    // at its start.
    if (::lseek(file->descriptor(), 0, SEEK_SET) < 0) {
        error = "cannot write '" + path + "': a WAV file needs a file it can seek in";
        return nullptr;
    }
    std::unique_ptr<AudioFileWriter> writer(new AudioFileWriter(std::move(file), channels));
    writer->rate = sampleRate;
    // A header with zero sizes holds the first 58 bytes, so samples start at the right offset
    // until finish() rewrites it.
    const auto header = wavHeader(sampleRate, channels, 0);
    if (!writer->file->write(header.data(), header.size(), error))
        return nullptr;
    return writer;
}

bool AudioFileWriter::write(std::span<const float* const> channels, std::size_t frames,
                            std::string& error) {
    // For example, 65536 stereo frames give 524288 bytes.
    const std::uint64_t size = std::uint64_t(frames) * channelCount * sizeof(float);
    // Checked before anything is written, so a refused block leaves the file and dataBytes
    // unchanged.
    if (dataBytes + size > maximumDataBytes) {
        error = "cannot write '" + file->path() +
                "': the result is longer than a WAV file can hold (4 GB)";
        return false;
    }
    bytes.resize(size);
    // Little-endian IEEE floats, frame by frame: bytes[4 (i channels + c) + k].
    unsigned char* out = bytes.data();
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < channelCount; ++c, out += 4) {
            std::uint32_t bits;
            // The float's bits are copied into an integer so they can be written byte by byte in
            // little-endian order.
            std::memcpy(&bits, &channels[c][i], sizeof bits);
            putLittleEndian(out, bits, 4);
        }
    if (!file->write(bytes.data(), bytes.size(), error))
        return false;
    // Only blocks that were written are counted, and finish() uses this count for the header's
    // sizes.
    dataBytes += size;
    return true;
}

bool AudioFileWriter::finish(std::string& error) {
    const auto header = wavHeader(rate, channelCount, dataBytes);
    // pwrite rewrites the header at offset 0 without moving the position where samples were
    // appended.
    if (::pwrite(file->descriptor(), header.data(), header.size(), 0) != ssize_t(header.size())) {
        error = "cannot write '" + file->path() + "': " + systemError();
        return false;
    }
    return file->commit(error);
}

std::uint64_t AudioFileWriter::maximumFrames(std::size_t channels) {
    // max(channels, 1) prevents a division by zero. For stereo this gives 4294967245 / 8 =
    // 536870905 frames.
    return maximumDataBytes / (std::max<std::size_t>(channels, 1) * sizeof(float));
}

bool writeAudioFile(const std::string& path, const AudioClip& clip, std::string& error) {
    std::unique_ptr<AudioFileWriter> writer =
        AudioFileWriter::create(path, clip.sampleRate, clip.channels.size(), error);
    if (!writer)
        return false;
    constexpr std::size_t blockFrames = 65536;
    std::vector<const float*> block(clip.channels.size());
    // An empty clip writes no block, and finish() then writes a header with zero sizes.
    for (std::size_t start = 0; start < clip.frames(); start += blockFrames) {
        for (std::size_t c = 0; c < block.size(); ++c)
            block[c] = clip.channels[c].data() + start;
        if (!writer->write(block, std::min(blockFrames, clip.frames() - start), error))
            return false;
    }
    return writer->finish(error);
}

// ---- levels ----------------------------------------------------------------

void LevelMeasurement::add(std::span<const float* const> channels, std::size_t frames) {
    // Only channels present both in the measurement and in the call are summed.
    for (std::size_t c = 0; c < sums.size() && c < channels.size(); ++c) {
        Sums& s = sums[c];
        for (std::size_t i = 0; i < frames; ++i) {
            const float sample = channels[c][i];
            // NaN and infinite samples are counted, and they stay out of the peak and the RMS.
            if (!std::isfinite(sample)) {
                ++s.nonFinite;
                continue;
            }
            s.peak = std::max(s.peak, std::fabs(double(sample)));
            // Squares are summed in double, so long runs of floats keep their precision.
            s.squares += double(sample) * sample;
            ++s.finite;
        }
    }
}

std::vector<ChannelLevels> LevelMeasurement::levels() const {
    // For example, 1.0 gives 0 dB, 0.5 about −6.02 dB, and 0 gives −inf.
    auto toDb = [](double linear) {
        return linear > 0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
    };
    std::vector<ChannelLevels> out;
    for (const Sums& s : sums) {
        // A channel with no finite samples gets an RMS of 0, so −inf dB.
        const double rms = s.finite == 0 ? 0 : std::sqrt(s.squares / double(s.finite));
        out.push_back({toDb(s.peak), toDb(rms), s.nonFinite});
    }
    return out;
}

std::vector<ChannelLevels> measureLevels(const AudioClip& clip) {
    // The whole clip is measured as a single block.
    LevelMeasurement measurement(clip.channels.size());
    std::vector<const float*> channels;
    for (const auto& channel : clip.channels)
        channels.push_back(channel.data());
    measurement.add(channels, clip.frames());
    return measurement.levels();
}

} // namespace EmberfallTools
