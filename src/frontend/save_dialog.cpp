/*
 * An installed chooser answers in place of the dialog; it lives in one static slot that the scope
 * objects swap in and out.
 */
#include "frontend/save_dialog.h"

#include <QFileDialog>
#include <QStringList>

#include <utility>

namespace quibrel {

namespace {

SaveFileChooser& CurrentChooser() {
  static SaveFileChooser chooser;
  return chooser;
}

}  // namespace

std::optional<QString> ChooseSaveFile(QFileDialog& dialog) {
  if (const SaveFileChooser& chooser = CurrentChooser()) return chooser(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first();
}

ScopedSaveFileChooser::ScopedSaveFileChooser(SaveFileChooser chooser)
    : previous_(std::exchange(CurrentChooser(), std::move(chooser))) {}

// Scopes must end in reverse order of creation; ending the outer one first would later bring its
// chooser back.
ScopedSaveFileChooser::~ScopedSaveFileChooser() {
  CurrentChooser() = std::move(previous_);
}

}  // namespace quibrel
