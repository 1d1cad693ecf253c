// assetgen --lists DIR --out DIR
//
// Turns the asset lists into the built asset folder: placeholder sprites (PNG strips),
// synthesised sounds (WAV), fonts copied from the system's font folders, and copies of
// the lists and shader sources. A file in DIR/art named like an asset replaces its
// placeholder. Work whose inputs have not changed since the last run is skipped: a
// manifest in the output folder remembers a hash of each output's inputs.
#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common.hpp"
#include "lists.hpp"
#include "paint.hpp"
#include "sound.hpp"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// One line per output goes in this file: the job key, a tab, then its hash. main reads it before
// choosing work and replaces it at the end.
const char* kManifest = ".assetgen-manifest";

// Zero-padded to a fixed 16 digits, so 255 becomes 00000000000000ff; the buffer's 17th byte holds
// the terminator.
std::string hex64(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Reads in binary, so the bytes that get hashed are exactly those on disk. When the file cannot be
// opened it returns false and leaves `out` untouched.
bool read_file(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Identifies this build of the tool: when the generator changes, everything is drawn again.
std::string tool_fingerprint() {
  std::string bytes;
  // On Linux this path leads to the running executable, so a rebuilt tool gives another hash.
  // Where it cannot be read, the fixed word below is used and drawn outputs depend on their list
  // lines alone.
  if (read_file("/proc/self/exe", bytes)) return hex64(fnv1a(bytes));
  return "unknown";
}

// Size and modification time: enough to notice that a source file changed.
std::string stat_key(const fs::path& path) {
  // The error_code overloads report instead of throwing. A file that is absent gets the key
  // "missing", so its later appearance still changes the hash built from it.
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) return "missing";
  auto time = fs::last_write_time(path, ec);
  return std::to_string(size) + "@" + std::to_string(time.time_since_epoch().count());
}

// Writes through a temporary file, so that an interrupted run never leaves a half file.
bool commit_temp(const fs::path& temp, const fs::path& target, std::string& error) {
  std::error_code ec;
  // The callers put the temporary file beside its target, hence on the same file system, where a
  // POSIX rename replaces the old file in one step.
  fs::rename(temp, target, ec);
  if (ec) {
    // The message is built before the clean-up, because fs::remove reuses `ec` and would overwrite
    // the reason for the failure.
    error = "cannot write " + target.string() + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool copy_file_to(const fs::path& from, const fs::path& to, std::string& error) {
  std::error_code ec;
  // The suffix is appended to the full name, not swapped for the extension: a.png goes through
  // a.png.tmp in the same folder, as the rename in commit_temp needs.
  fs::path temp = to;
  temp += ".tmp";
  fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
    return false;
  }
  return commit_temp(temp, to, error);
}

// Takes the size from the first 24 bytes without decoding the picture: 8 of signature, 4 of chunk
// length, 4 of chunk type, then width and height. A shorter file or a different start gives false.
bool png_size(const fs::path& path, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24];
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(sig, sig + 8, h) || std::string(reinterpret_cast<char*>(h + 12), 4) != "IHDR") return false;
  // PNG stores numbers with the high byte first: the bytes 0, 0, 2, 128 mean 2 * 256 + 128 = 640.
  width = (h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19];
  height = (h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23];
  return true;
}

// Writes a drawn image as PNG with the pixels cairo's own writer gives (RGB when every pixel
// is opaque, else RGBA with the colour unpremultiplied), but every row filtered "up": the
// game decodes such rows about twice as fast as the adaptive choice, mostly Paeth, and
// the files come out about as small.
bool write_png(cairo_surface_t* surface, const fs::path& path, std::string& error) {
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  // Rows are `stride` bytes apart, which may be more than 4 * w, so row addresses must be computed
  // from the stride.
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  auto pixel = [&](int x, int y) {
    // The copy through memcpy avoids alignment and aliasing trouble. Cairo keeps an ARGB32 pixel
    // as one native-endian 32-bit number with alpha in the top byte, so the shifts below work on
    // either byte order.
    std::uint32_t p;
    std::memcpy(&p,
                data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                    static_cast<std::size_t>(x) * 4,
                sizeof p);
    return p;
  };
  // One pixel with alpha below 255 settles the question, so both loops stop there. The answer
  // fixes the channel count, and with it the row size and the PNG colour type.
  bool opaque = true;
  for (int y = 0; y < h && opaque; ++y)
    for (int x = 0; x < w; ++x)
      if ((pixel(x, y) >> 24) != 0xFF) {
        opaque = false;
        break;
      }
  const int channels = opaque ? 3 : 4;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path.string();
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<unsigned char> row(static_cast<std::size_t>(w) * static_cast<std::size_t>(channels));
  // libpng reports an error by jumping back to this setjmp, which then returns nonzero; `ok`
  // becomes false and control falls through to the clean-up. Keep objects with destructors out of
  // the block below, since the jump would skip them; `row` is created earlier for that reason.
  bool ok = png && info && setjmp(png_jmpbuf(png)) == 0;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
      unsigned char* out = row.data();
      for (int x = 0; x < w; ++x, out += channels) {
        std::uint32_t p = pixel(x, y);
        // Cairo stores colour multiplied by alpha, and PNG wants it plain. With alpha 128 and a
        // stored 64 the result is (64 * 255 + 64) / 128 = 128; adding a / 2 rounds to nearest.
        // Alpha 0 is handled apart, as it would divide by zero.
        unsigned a = p >> 24, c[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
        for (int i = 0; i < 3; ++i)
          out[i] = static_cast<unsigned char>(opaque ? c[i] : a == 0 ? 0 : (c[i] * 255 + a / 2) / a);
        if (!opaque) out[3] = static_cast<unsigned char>(a);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
  }
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only on closing, so a full disk can first show up here and
  // must count as a failure.
  if (std::fclose(file) != 0) ok = false;
  if (!ok) error = "cannot write " + path.string();
  return ok;
}

// Paints the frames side by side on one wide surface, writes that to a temporary file and renames
// it. On failure the earlier target stays as it was.
bool draw_sprite(const SpriteSpec& s, const fs::path& target, std::string& error) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width * s.frames, s.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    error = s.name + ": cannot create a " + std::to_string(s.width * s.frames) + " x " +
            std::to_string(s.height) + " image";
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  for (int f = 0; f < s.frames; ++f) {
    // Frame f starts at x = f * width, so with a width of 100 frame 2 begins at 200. The clip
    // keeps a painter from spilling into its neighbour, and the restore drops clip, offset and
    // drawing settings before the next frame.
    cairo_save(cr);
    cairo_translate(cr, static_cast<double>(f) * s.width, 0);
    cairo_rectangle(cr, 0, 0, s.width, s.height);
    cairo_clip(cr);
    paint_sprite(cr, s, f);
    cairo_restore(cr);
  }
  // A cairo context keeps its first error, so one check after the loop covers the whole strip. It
  // has to be read before the context is destroyed.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // Pending drawing must be finished before write_png reads the pixel memory directly.
  cairo_surface_flush(surface);
  fs::path temp = target;
  temp += ".tmp";
  bool written = status == CAIRO_STATUS_SUCCESS && write_png(surface, temp, error);
  cairo_surface_destroy(surface);
  if (!written) {
    if (status != CAIRO_STATUS_SUCCESS)
      error = s.name + ": drawing failed: " + cairo_status_to_string(status);
    std::error_code ec;
    fs::remove(temp, ec);
    return false;
  }
  return commit_temp(temp, target, error);
}

bool make_sound(const SoundSpec& s, const fs::path& target, std::string& error) {
  // The samples are complete in memory before a file is opened, so a failed synthesis leaves
  // nothing behind on disk.
  std::vector<float> samples;
  if (!synthesise(s, samples, error)) return false;
  fs::path temp = target;
  temp += ".tmp";
  if (!write_wav(temp.string(), samples, error)) return false;
  return commit_temp(temp, target, error);
}

// Every font file under the system's font folders, by file name.
std::map<std::string, fs::path> system_fonts() {
  // emplace keeps the first path stored for a file name, so when two folders hold the same name,
  // the one met first wins, and /usr/share is walked before /usr/local/share.
  std::map<std::string, fs::path> found;
  for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    // A failure while walking sets `ec` and ends the walk of this root; fonts found up to then are
    // kept.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec)) found.emplace(it->path().filename().string(), it->path());
    }
  }
  return found;
}

// One output to build. Jobs are created on the main thread and may run later on another one, so
// `run` holds copies of what it needs, returns success and puts its message in the string it is
// given.
struct Job {
  std::string key;   // output path relative to the output folder
  std::string hash;  // of everything the output depends on
  double cost = 0;   // rough, to start the slow jobs first
  std::function<bool(std::string&)> run;
};

struct Options {
  fs::path lists, out;
  bool force = false, quiet = false;
};

// Exit status 2 marks a bad command line; main returns 1 when the work itself fails.
int usage() {
  std::fprintf(stderr, "usage: assetgen --lists DIR --out DIR [--force] [--quiet]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option that lacks its value, such as a final --out, fails the i + 1 test and drops
    // through to the usage message.
    if (a == "--lists" && i + 1 < argc)
      opt.lists = argv[++i];
    else if (a == "--out" && i + 1 < argc)
      opt.out = argv[++i];
    else if (a == "--force")
      opt.force = true;
    else if (a == "--quiet")
      opt.quiet = true;
    else
      return usage();
  }
  if (opt.lists.empty() || opt.out.empty()) return usage();

  std::vector<std::string> errors;
  Lists lists = read_lists(opt.lists.string(), errors);
  std::map<std::string, fs::path> fonts = system_fonts();
  for (const auto& f : lists.fonts)
    if (!fonts.count(f.file))
      errors.push_back(
          "fonts.tsv: font file " + f.file + " (" + f.name +
          ") is not installed under /usr/share/fonts; scripts/install-deps installs the font packages");
  // List and font problems are reported together, and the run ends before the output folder is
  // touched.
  if (!errors.empty()) {
    for (const auto& e : errors) std::fprintf(stderr, "assetgen: %s\n", e.c_str());
    return 1;
  }

  std::error_code ec;
  // The empty name stands for the output folder itself. Folders that already exist are not an
  // error.
  for (const char* sub : {"", "sprites", "sounds", "fonts", "shaders", "help"}) {
    fs::create_directories(opt.out / sub, ec);
    if (ec) {
      std::fprintf(stderr, "assetgen: cannot create %s: %s\n", (opt.out / sub).c_str(), ec.message().c_str());
      return 1;
    }
  }

  // Goes into the hashes of drawn sprites and synthesised sounds but not of copied files, so a
  // rebuilt tool redraws the former without copying the latter again.
  const std::string tool = tool_fingerprint();
  const fs::path art = opt.lists / "art";
  std::vector<Job> jobs;

  for (const auto& e : lists.sprites) {
    const SpriteSpec& s = e.spec;
    fs::path override_png = art / (s.name + ".png");
    bool has_art = fs::is_regular_file(override_png, ec);
    fs::path target = opt.out / "sprites" / (s.name + ".png");
    Job j;
    j.key = "sprites/" + s.name + ".png";
    // The pixel count of the strip: 4 frames of 200 x 100 cost 80000.
    j.cost = static_cast<double>(s.width) * s.height * s.frames;
    if (has_art) {
      // The "art|" and "sprite|" prefixes keep the two origins apart. The key is the same for
      // both, so adding or removing an art file shows up as a changed hash.
      j.hash = hex64(fnv1a("art|" + e.raw + "|" + stat_key(override_png)));
      j.run = [s, override_png, target](std::string& error) {
        int w = 0, h = 0;
        if (!png_size(override_png, w, h)) {
          error = override_png.string() + " is not a PNG file";
          return false;
        }
        // The art must have the size of the full strip: 4 frames of 100 x 50 need 400 x 50. The
        // test precedes the copy, so a wrong picture fails the job without replacing the earlier
        // output.
        if (w != s.width * s.frames || h != s.height) {
          error = override_png.string() + " is " + std::to_string(w) + " x " + std::to_string(h) +
                  ", the list wants " + std::to_string(s.frames) + " frames of " + std::to_string(s.width) +
                  " x " + std::to_string(s.height) + " side by side (" + std::to_string(s.width * s.frames) +
                  " x " + std::to_string(s.height) + ")";
          return false;
        }
        return copy_file_to(override_png, target, error);
      };
    } else {
      j.hash = hex64(fnv1a("sprite|" + tool + "|" + e.raw));
      j.run = [s, target](std::string& error) { return draw_sprite(s, target, error); };
    }
    jobs.push_back(std::move(j));
  }

  for (const auto& e : lists.sounds) {
    const SoundSpec& s = e.spec;
    fs::path ogg = art / (s.name + ".ogg"), wav = art / (s.name + ".wav");
    // An .ogg wins over a .wav of the same name; with neither the path stays empty, and the sound
    // is synthesised as .wav.
    fs::path source = fs::is_regular_file(ogg, ec) ? ogg : (fs::is_regular_file(wav, ec) ? wav : fs::path());
    std::string ext = source.empty() ? ".wav" : source.extension().string();
    fs::path target = opt.out / "sounds" / (s.name + ext);
    // a stale file of the other kind would shadow this one (.ogg is preferred at run time)
    fs::path other = opt.out / "sounds" / (s.name + (ext == ".wav" ? ".ogg" : ".wav"));
    Job j;
    // The extension is part of the key, so a change from .wav to .ogg finds no manifest entry, and
    // the job runs and removes the old kind.
    j.key = "sounds/" + s.name + ext;
    // Puts sounds on the same scale as sprites, one sample counting as eight pixels.
    j.cost = s.length * kSampleRate * 8;
    if (!source.empty()) {
      j.hash = hex64(fnv1a("art|" + e.raw + "|" + stat_key(source)));
      j.run = [source, target, other](std::string& error) {
        std::error_code rm;
        fs::remove(other, rm);
        return copy_file_to(source, target, error);
      };
    } else {
      j.hash = hex64(fnv1a("sound|" + tool + "|" + e.raw));
      j.run = [s, target, other](std::string& error) {
        std::error_code rm;
        fs::remove(other, rm);
        return make_sound(s, target, error);
      };
    }
    jobs.push_back(std::move(j));
  }

  std::map<std::string, bool> font_files;
  for (const auto& f : lists.fonts) {
    // Several font entries may name the same file. One job is enough, and two would write to the
    // same temporary file at once.
    if (font_files.count(f.file)) continue;
    font_files[f.file] = true;
    // The check before the folders were made ensures this entry exists; operator[] would otherwise
    // insert an empty path.
    fs::path source = fonts[f.file], target = opt.out / "fonts" / f.file;
    Job j;
    j.key = "fonts/" + f.file;
    j.hash = hex64(fnv1a("font|" + source.string() + "|" + stat_key(source)));
    j.cost = 1;
    j.run = [source, target](std::string& error) { return copy_file_to(source, target, error); };
    jobs.push_back(std::move(j));
  }

  // The lists themselves and the shader sources, copied as they are.
  auto copy_job = [&](const fs::path& source, const std::string& key) {
    // These files are hashed by content, so a new modification time alone does not cause a copy.
    // One that cannot be read is noted as an error while the rest of the run goes on.
    std::string content;
    if (!read_file(source, content)) {
      errors.push_back("cannot read " + source.string());
      return;
    }
    Job j;
    j.key = key;
    j.hash = hex64(fnv1a(content));
    j.cost = 1;
    fs::path target = opt.out / key;
    j.run = [source, target](std::string& error) { return copy_file_to(source, target, error); };
    jobs.push_back(std::move(j));
  };
  for (const auto& entry : fs::directory_iterator(opt.lists, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".tsv")
      copy_job(entry.path(), entry.path().filename().string());
  // Folders copied as they are: the shader sources and the help pages.
  for (const char* folder : {"shaders", "help"})
    if (fs::is_directory(opt.lists / folder, ec))
      for (const auto& entry : fs::directory_iterator(opt.lists / folder, ec))
        if (entry.is_regular_file() && safe_file_name(entry.path().filename().string()))
          copy_job(entry.path(), std::string(folder) + "/" + entry.path().filename().string());

  // What the last run made.
  std::map<std::string, std::string> before;
  {
    // With no manifest the loop reads nothing and `before` stays empty, which makes each job due.
    // Lines without a tab are ignored.
    std::ifstream in(opt.out / kManifest);
    std::string line;
    while (std::getline(in, line)) {
      size_t tab = line.find('\t');
      if (tab != std::string::npos) before[line.substr(0, tab)] = line.substr(tab + 1);
    }
  }
  std::vector<size_t> todo;
  for (size_t i = 0; i < jobs.size(); ++i) {
    auto it = before.find(jobs[i].key);
    // Skipping needs a matching hash and an output that is still there, so a deleted file is made
    // again even though its inputs are unchanged.
    bool current = !opt.force && it != before.end() && it->second == jobs[i].hash &&
                   fs::is_regular_file(opt.out / jobs[i].key, ec);
    if (!current) todo.push_back(i);
  }
  // Starting the costly jobs first avoids one long job beginning last while the other threads
  // stand idle.
  std::sort(todo.begin(), todo.end(), [&](size_t a, size_t b) { return jobs[a].cost > jobs[b].cost; });

  // Chars rather than vector<bool>, whose packed bits share bytes and could not be written from
  // several threads. Both vectors get their full size before the threads start, and each job
  // writes just its own slot, so no lock is needed.
  std::vector<char> failed(jobs.size(), 0);
  std::vector<std::string> messages(jobs.size());
  std::atomic<size_t> next{0};
  // hardware_concurrency may return 0 when the count is unknown. So 0 gives 1 thread, 8 gives 8
  // and 64 gives 16.
  unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), 16));
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (size_t k = next++; k < todo.size(); k = next++) {
        size_t i = todo[k];
        if (!jobs[i].run(messages[i])) failed[i] = 1;
      }
    });
  // `failed` and `messages` may be read only after the joins.
  for (auto& t : pool) t.join();

  // Remember what now stands; failed outputs are left out so that the next run retries them.
  std::map<std::string, std::string> after;
  // Skipped jobs count as not failed, so their entries are carried over, while keys that no longer
  // have a job drop out.
  for (size_t i = 0; i < jobs.size(); ++i)
    if (!failed[i]) after[jobs[i].key] = jobs[i].hash;
  {
    fs::path temp = opt.out / (std::string(kManifest) + ".tmp");
    std::ofstream outm(temp, std::ios::trunc);
    for (const auto& [key, hash] : after) outm << key << '\t' << hash << '\n';
    // Closing flushes the stream, so a write error is visible in the test below, before the rename
    // replaces the old manifest.
    outm.close();
    std::string error;
    if (!outm || !commit_temp(temp, opt.out / kManifest, error))
      errors.push_back("cannot write the manifest " + error);
  }

  // Goes by job order, so the report does not depend on which thread finished first.
  for (size_t i = 0; i < jobs.size(); ++i)
    if (failed[i]) errors.push_back(messages[i]);
  for (const auto& e : errors) std::fprintf(stderr, "assetgen: %s\n", e.c_str());
  if (!opt.quiet)
    std::printf("assetgen: %zu sprites, %zu sounds, %zu font files; %zu of %zu outputs made, %zu errors\n",
                lists.sprites.size(), lists.sounds.size(), font_files.size(), todo.size(), jobs.size(),
                errors.size());
  return errors.empty() ? 0 : 1;
}
