// Build-time generator of the program's four sounds as short tones: "done.wav" (two rising
// notes), "dead.wav" (two falling notes), "tick.wav" (a click) and "Global.wav" (a rising
// chord). Writes 16-bit mono PCM WAV files into the folder it is given.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cart/imageprep/LittleEndian.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Note {
  double hertz;
  double seconds;
};

// A note with a short rise and a fall, so it starts and ends without a click.
void AppendNote(std::vector<std::int16_t>& samples, const Note& note, double loudness) {
  const int count = static_cast<int>(note.seconds * kRate);
  const int edge = kRate / 200;
  for (int i = 0; i < count; ++i) {
    double envelope = 1.0;
    if (i < edge) envelope = static_cast<double>(i) / edge;
    if (count - i < 4 * edge) envelope = static_cast<double>(count - i) / (4 * edge);
    const double value = std::sin(2 * kPi * note.hertz * i / kRate) * envelope * loudness;
    samples.push_back(static_cast<std::int16_t>(value * 32767));
  }
}

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> bytes(44 + dataBytes);
  std::uint8_t* p = bytes.data();
  std::copy_n("RIFF", 4, p);
  StoreLe32(p + 4, 36 + dataBytes);
  std::copy_n("WAVEfmt ", 8, p + 8);
  StoreLe32(p + 16, 16);
  StoreLe16(p + 20, 1);  // PCM
  StoreLe16(p + 22, 1);  // mono
  StoreLe32(p + 24, kRate);
  StoreLe32(p + 28, kRate * 2);
  StoreLe16(p + 32, 2);
  StoreLe16(p + 34, 16);
  std::copy_n("data", 4, p + 36);
  StoreLe32(p + 40, dataBytes);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    StoreLe16(p + 44 + 2 * i, static_cast<std::uint16_t>(samples[i]));
  }
  return bytes;
}

bool WriteSound(const std::string& folder, const char* name, const std::vector<Note>& notes) {
  std::vector<std::int16_t> samples;
  for (const Note& note : notes)
    AppendNote(samples, note, 0.5);
  const std::vector<std::uint8_t> bytes = EncodeWav(samples);
  std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 1;
  }
  const std::string folder = argv[1];
  const bool ok = WriteSound(folder, "done.wav", {{660, 0.12}, {880, 0.18}}) &&
                  WriteSound(folder, "dead.wav", {{587, 0.12}, {392, 0.2}}) &&
                  WriteSound(folder, "tick.wav", {{1400, 0.04}}) &&
                  WriteSound(folder, "Global.wav", {{523, 0.08}, {659, 0.08}, {784, 0.16}});
  return ok ? 0 : 1;
}
