// The "Channels" page: the two channel boxes and the engine's two lists, kept in step.
//
// SelChans row i is position i + 1 of FUserChannels. AllChans is in sorted mode, so its rows
// follow the box's text order while FAllChannels is sorted by number: a channel picked there is
// found in the list by its name, and with two channels of one name the first in list order moves.
#include <QListWidget>
#include <QListWidgetItem>

#include <memory>
#include <string>

#include "engine/UQBL.h"
#include "frontend/UConfig.h"
#include "frontend/latin1_text.h"
#include "frontend/shwmsg.h"
#include "platform/exceptions.h"

namespace quibrel {

namespace {

TChanList& Existing(const std::unique_ptr<TChanList>& list) {
  if (!list) throw EListError("The channel list does not exist");
  return *list;
}

// Adds every channel's name, in list order.
void AddNames(QListWidget* box, TChanList* list) {
  if (list == nullptr || list->Count() == 0) return;
  list->First();
  while (true) {
    box->addItem(ToQString(list->Current()->Name));
    if (list->CurrentIndex() >= list->Count()) break;
    list->Next();
  }
}

// Moves the first channel called `name` from source to target; the target's cursor ends on it.
void MoveChannelNamed(const std::string& name, TChanList& source, TChanList& target) {
  source.NumberOfName(name);
  // A name the list does not hold leaves the cursor on its last channel: never move that one.
  const TChannel* found = source.Current();
  if (found == nullptr || found->Name != name) {
    throw EListError("Channel \"" + name + "\" is not in the list");
  }
  target.TakeCurrentFrom(&source);
}

// Moves every selected row of `from` to the end of the selection or to its place among the
// known channels, with its channel.
void MoveSelected(QListWidget* from, QListWidget* to, TChanList& source, TChanList& target) {
  int i = 0;
  while (i < from->count()) {
    QListWidgetItem* row = from->item(i);
    if (!row->isSelected()) {
      ++i;
      continue;
    }
    const std::string name = ToLatin1(row->text());
    MoveChannelNamed(name, source, target);
    delete from->takeItem(i);  // the next row moves up to i
    to->addItem(ToQString(target.Current()->Name));
  }
}

}  // namespace

void TFConfig::MoveRow(QListWidget* list, int from, int to) {
  QListWidgetItem* row = list->takeItem(from);
  list->insertItem(to, row);
  row->setSelected(true);
}

void TFConfig::FillChannelBoxes() {
  Reported("Error displaying channel list", [this](TQBLGrabber& g) {
    AllChans->setSortingEnabled(false);
    AllChans->clear();
    AddNames(AllChans, g.FAllChannels.get());
    // Sorted every time, so rows added later go to their place in the box's text order.
    AllChans->setSortingEnabled(true);
    AllChans->sortItems(Qt::AscendingOrder);
    SelChans->clear();
    AddNames(SelChans, g.FUserChannels.get());
  });
}

void TFConfig::addClick() {
  Reported("Error adding channel", [this](TQBLGrabber& g) {
    MoveSelected(AllChans, SelChans, Existing(g.FAllChannels), Existing(g.FUserChannels));
  });
}

void TFConfig::remClick() {
  Reported("Error deleting channel", [this](TQBLGrabber& g) {
    MoveSelected(SelChans, AllChans, Existing(g.FUserChannels), Existing(g.FAllChannels));
  });
}

void TFConfig::upClick() {
  Reported("Error moving channel", [this](TQBLGrabber& g) {
    if (SelChans->count() == 0 || SelChans->item(0)->isSelected()) return;
    TChanList& selection = Existing(g.FUserChannels);
    for (int i = 0; i < SelChans->count(); ++i) {
      if (!SelChans->item(i)->isSelected()) continue;
      MoveRow(SelChans, i, i - 1);
      selection.Exchange(i + 1, i);  // the list's positions are 1-based
    }
  });
}

void TFConfig::downClick() {
  Reported("Error moving channel", [this](TQBLGrabber& g) {
    const int last = SelChans->count() - 1;
    if (last < 0 || SelChans->item(last)->isSelected()) return;
    TChanList& selection = Existing(g.FUserChannels);
    for (int i = last; i >= 0; --i) {
      if (!SelChans->item(i)->isSelected()) continue;
      MoveRow(SelChans, i, i + 1);
      selection.Exchange(i + 1, i + 2);
    }
  });
}

}  // namespace quibrel
