// Loading and saving a 256 MiB file, each against the plain system calls
// doing the same work in the same run, and the memory a load needs beyond
// the file itself. The "ratio" counters are the figures to watch: load at
// most 1.2, save at most 1.5 (in place too), and at most 64 MiB over the
// file size.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/files/FileIO.h"

namespace {

constexpr std::size_t kFileSize = std::size_t(256) << 20;

// One 256 MiB file of varied bytes in a folder under /tmp, made on first use
// and removed when the program ends.
class BenchFile {
public:
    static const BenchFile& Get() {
        static const BenchFile file;
        return file;
    }
    ~BenchFile() { std::filesystem::remove_all(folder_); }

    std::string In(const char* name) const { return folder_ + "/" + name; }
    const std::string& path() const { return path_; }
    const std::uint8_t* bytes() const { return bytes_.get(); }

private:
    BenchFile() : bytes_(new std::uint8_t[kFileSize]) {
        char pattern[] = "/tmp/cromlet-bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("no scratch folder");
        folder_ = pattern;
        path_ = In("data.bin");
        std::uint32_t state = 1;
        for (std::size_t i = 0; i < kFileSize; ++i)
            bytes_[i] = std::uint8_t((state = state * 1664525u + 1013904223u) >> 24);
        WriteWholeFile(path_, bytes_.get(), kFileSize);
    }

    std::string folder_;
    std::string path_;
    std::unique_ptr<std::uint8_t[]> bytes_;
};

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// The plain load: one open, a buffer that is not cleared, one read.
std::unique_ptr<std::uint8_t[]> PlainLoad(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    Check(fd >= 0, "open");
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kFileSize]);
    Check(::read(fd, buffer.get(), kFileSize) == ssize_t(kFileSize), "read");
    ::close(fd);
    return buffer;
}

// The plain save: create or empty the file, one write, one fsync.
void PlainSave(const std::string& path, const std::uint8_t* bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0, "open");
    Check(::write(fd, bytes, kFileSize) == ssize_t(kFileSize), "write");
    Check(::fsync(fd) == 0, "fsync");
    ::close(fd);
}

template <class Work>
double SecondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times target and baseline in turn, alternating which goes first, with
// prepare() run untimed before each; the iteration time reported is the
// target's.
template <class Target, class Baseline, class Prepare>
void Compare(benchmark::State& state, Target target, Baseline baseline, Prepare prepare) {
    double targetSeconds = 0;
    double baselineSeconds = 0;
    bool targetFirst = false;
    for (auto _ : state) {
        targetFirst = !targetFirst;
        double t = 0;
        double b = 0;
        for (int turn = 0; turn < 2; ++turn) {
            prepare();
            if ((turn == 0) == targetFirst) t = SecondsOf(target);
            else b = SecondsOf(baseline);
        }
        targetSeconds += t;
        baselineSeconds += b;
        state.SetIterationTime(t);
    }
    const double n = double(state.iterations());
    state.counters["target_ms"] = targetSeconds / n * 1e3;
    state.counters["baseline_ms"] = baselineSeconds / n * 1e3;
    state.counters["ratio"] = targetSeconds / baselineSeconds;
    state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}

void BM_LoadWholeFile(benchmark::State& state) {
    const BenchFile& file = BenchFile::Get();
    benchmark::DoNotOptimize(PlainLoad(file.path()).get());  // warm the page cache
    Compare(
        state,
        [&] {
            const ByteArray data = ReadWholeFile(file.path());
            benchmark::DoNotOptimize(data.data());
        },
        [&] { benchmark::DoNotOptimize(PlainLoad(file.path()).get()); }, [] {});
}
BENCHMARK(BM_LoadWholeFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// new_target:0 replaces the file the previous round wrote, as "Save
// Changes" does, against the plain save emptying and rewriting its own old
// file: both pay for the system freeing the old content. new_target:1 has
// both write a new file, the old ones removed untimed.
void BM_SaveWholeFile(benchmark::State& state) {
    const BenchFile& file = BenchFile::Get();
    const bool newTarget = state.range(0) != 0;
    const std::string saved = file.In("saved.bin");
    const std::string plain = file.In("plain.bin");
    WriteWholeFile(saved, file.bytes(), kFileSize);
    PlainSave(plain, file.bytes());
    Compare(
        state, [&] { WriteWholeFile(saved, file.bytes(), kFileSize); }, [&] { PlainSave(plain, file.bytes()); },
        [&] {
            if (!newTarget) return;
            ::unlink(plain.c_str());
            ::unlink(saved.c_str());
        });
}
BENCHMARK(BM_SaveWholeFile)
    ->ArgName("new_target")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

// A palette edit of a file that must be written in place (it has a second
// hard link): three words far apart change every round. The save compares
// the pages, copies the old content to its backup and flushes that, then
// writes three pages; the baseline rewrites its own file whole, as every
// in-place save did before.
void BM_SaveInPlace(benchmark::State& state) {
    const BenchFile& file = BenchFile::Get();
    const std::string saved = file.In("linked.bin");
    const std::string plain = file.In("plain.bin");
    const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[kFileSize]);
    std::copy(file.bytes(), file.bytes() + kFileSize, bytes.get());
    WriteWholeFile(saved, bytes.get(), kFileSize);
    Check(::link(saved.c_str(), file.In("second-name.bin").c_str()) == 0, "link");
    PlainSave(plain, file.bytes());
    // Run before each side: the saved file differs from the buffer every time it is saved.
    const auto edit = [&] {
        for (const std::size_t at : {std::size_t(0x200), kFileSize / 2, kFileSize - 0x80}) bytes[at] ^= 0x0E;
    };
    Compare(state, [&] { WriteWholeFile(saved, bytes.get(), kFileSize); }, [&] { PlainSave(plain, file.bytes()); },
            edit);
    ::unlink(file.In("second-name.bin").c_str());
    ::unlink(saved.c_str());
}
BENCHMARK(BM_SaveInPlace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// Growth of the peak resident size of a child that only loads: a child's
// peak starts at its size at the fork, so the growth is the load's alone.
template <class Load>
double PeakGrowthMiB(Load load) {
    int fds[2];
    Check(::pipe(fds) == 0, "pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        struct rusage before {
        }, after{};
        ::getrusage(RUSAGE_SELF, &before);
        load();
        ::getrusage(RUSAGE_SELF, &after);
        const long grownKiB = after.ru_maxrss - before.ru_maxrss;
        ::_exit(::write(fds[1], &grownKiB, sizeof grownKiB) == sizeof grownKiB ? 0 : 1);
    }
    ::close(fds[1]);
    long grownKiB = -1;
    const bool got = ::read(fds[0], &grownKiB, sizeof grownKiB) == sizeof grownKiB;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    Check(got && WIFEXITED(status) && WEXITSTATUS(status) == 0, "child");
    return double(grownKiB) / 1024.0;
}

void BM_LoadPeakMemory(benchmark::State& state) {
    const BenchFile& file = BenchFile::Get();
    const double fileMiB = double(kFileSize >> 20);
    double target = 0;
    double baseline = 0;
    for (auto _ : state) {
        target = PeakGrowthMiB([&] { benchmark::DoNotOptimize(ReadWholeFile(file.path()).data()); });
        baseline = PeakGrowthMiB([&] { benchmark::DoNotOptimize(PlainLoad(file.path()).get()); });
    }
    state.counters["over_file_MiB"] = target - fileMiB;
    state.counters["baseline_over_file_MiB"] = baseline - fileMiB;
}
BENCHMARK(BM_LoadPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
