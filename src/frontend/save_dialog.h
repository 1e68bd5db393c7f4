// Save-file dialogs that tests can answer.
//
// ChooseSaveFile shows a configured QFileDialog modally and returns the file the user confirmed,
// or nothing when the user cancelled. The caller owns the dialog and keeps it between showings.
// While a ScopedSaveFileChooser exists the dialog is not shown: its chooser receives the
// configured dialog (title, filters, suffix and preselected name can be read from it) and gives
// the answer instead. Choosers nest; the newest one is in force, and each scope restores the one
// before it. GUI thread only. The dialog's own event loop runs inside the caller's handler, so
// other handlers (a regeneration's timer among them) run while it is open.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QFileDialog;

namespace quibrel {

using SaveFileChooser = std::function<std::optional<QString>(QFileDialog& dialog)>;

std::optional<QString> ChooseSaveFile(QFileDialog& dialog);

class ScopedSaveFileChooser {
 public:
  explicit ScopedSaveFileChooser(SaveFileChooser chooser);
  ~ScopedSaveFileChooser();
  ScopedSaveFileChooser(const ScopedSaveFileChooser&) = delete;
  ScopedSaveFileChooser& operator=(const ScopedSaveFileChooser&) = delete;

 private:
  SaveFileChooser previous_;
};

}  // namespace quibrel
