// Importing a ".cht" file of 20480 codes into the IGF dialog: the text parsed into rows, and
// the whole import as the user waits for it (file read, parse, the cheat list filled), then
// OK turning the rows into the cheat table.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "app/dialogs/CheatFile.h"
#include "app/dialogs/IGFDialog.h"
#include "tests/app/IgfDialogHelpers.h"
#include "tests/app/ScriptedPrompts.h"

namespace {

constexpr int kCodes = 20480;
constexpr int kRuns = 5;

// Sections of one code each, named like real cheats, in the program's own format.
std::string CheatText() {
  std::string text = "[GameInfo]\r\nName=Bench\r\n";
  char line[96];
  for (int i = 0; i < kCodes; ++i) {
    std::snprintf(line, sizeof line, "[Cheat %05d]\r\nON=%x,%x,%x\r\n", i, 0x02000000 + 2 * i,
                  i & 0xFF, (i >> 8) & 0xFF);
    text += line;
  }
  return text;
}

double Best(const std::function<void()>& run) {
  double best = 1e30;
  for (int r = 0; r < kRuns; ++r) {
    QElapsedTimer clock;
    clock.start();
    run();
    best = std::min(best, static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QTemporaryDir folder;
  const QString path = folder.filePath("bench.cht");
  const std::string text = CheatText();
  igf_test::WriteBytes(path, text);

  std::size_t rows = 0;
  const double parse = Best(
      [&] { rows = ImportCheatText(std::vector<char>(text.begin(), text.end())).rows.size(); });

  ScriptedPromptsScope prompts;
  CIGFDialog dialog;
  dialog.OnInitDialog();
  const double import = Best([&] {
    prompts->files = {{path}};
    igf_test::Press(dialog, "import");
  });
  const double ok = Best([&] { dialog.accept(); });

  std::printf("cheat file: %zu bytes, %d codes, %zu rows, %d in the list\n", text.size(), kCodes,
              rows, igf_test::CheatList(dialog)->rowCount());
  std::printf("parse into rows          %9.2f ms\n", parse);
  std::printf("Import (read, parse, list) %7.2f ms\n", import);
  std::printf("OK (rows into the table) %9.2f ms\n", ok);
  return 0;
}
