#include "support/proglists.h"

#include <unordered_map>
#include <utility>

#include "support/chain_sort.h"

namespace quibrel {

std::string SortOrder;
TChanList* SortChannels = nullptr;

namespace {

template <typename T>
T* As(void* item) {
  return static_cast<T*>(static_cast<TObject*>(item));
}

void* AsItem(TObject* record) {
  return static_cast<void*>(record);
}

// Each channel's position in SortChannels, remembered for the length of one TProgList::Sort so
// that a comparison does not search the channel list twice. Empty outside a sort.
std::unordered_map<int32_t, int32_t> sortPositions;
bool sortPositionsActive = false;

// Clears the remembered positions however the sort ends.
class SortPositionsScope {
 public:
  explicit SortPositionsScope(TChanList* channels) {
    sortPositions.clear();
    if (channels != nullptr) {
      int32_t position = 0;
      for (void* item : channels->Items()) {
        ++position;
        sortPositions.emplace(As<TChannel>(item)->Number, position);  // the first one counts
      }
    }
    sortPositionsActive = true;
  }
  ~SortPositionsScope() {
    sortPositionsActive = false;
    sortPositions.clear();
  }
  SortPositionsScope(const SortPositionsScope&) = delete;
  SortPositionsScope& operator=(const SortPositionsScope&) = delete;
};

// The position at which a linear search for the number leaves the channel list's cursor: the
// first channel of that number, else the last channel (position 1 on an empty list).
int32_t ChannelPosition(int32_t number) {
  if (sortPositionsActive) {
    const auto found = sortPositions.find(number);
    if (found != sortPositions.end()) return found->second;
    return SortChannels->Count() > 0 ? SortChannels->Count() : 1;
  }
  SortChannels->LocateByNumber(number);
  return SortChannels->CurrentIndex();
}

TCompareResult CompareChannelOrder(const TProgram& a, const TProgram& b) {
  if (a.ChannelNumber == b.ChannelNumber) return crEqual;
  // Without a channel list there is no channel order to apply.
  if (SortChannels == nullptr) return crEqual;
  const int32_t positionA = ChannelPosition(a.ChannelNumber);
  const int32_t positionB = ChannelPosition(b.ChannelNumber);
  return CompareInt(positionA, positionB);
}

// CompareProgrammes limited to the letters before the first C: the comparisons that reach the
// channel letter are those equal under this order.
TCompareResult CompareLettersBeforeChannel(void* A, void* B) {
  const TProgram& a = *As<TProgram>(A);
  const TProgram& b = *As<TProgram>(B);
  TCompareResult result = crEqual;
  for (char letter : SortOrder) {
    if (letter == 'C' || result != crEqual) break;
    if (letter == 'A') result = CompareSystemTime(a.Start, b.Start);
    if (letter == 'O') result = CompareSystemTime(a.Stop, b.Stop);
  }
  return result;
}

int64_t ChannelNumberOf(void* item) {
  return As<TProgram>(item)->ChannelNumber;
}

}  // namespace

TCompareResult CompareInt(int32_t A, int32_t B) {
  if (A < B) return crLess;
  return A == B ? crEqual : crGreater;
}

TCompareResult CompareSystemTime(const TSystemTime& A, const TSystemTime& B) {
  const uint16_t a[] = {A.Year, A.Month, A.Day, A.Hour, A.Minute, A.Second};
  const uint16_t b[] = {B.Year, B.Month, B.Day, B.Hour, B.Minute, B.Second};
  for (int i = 0; i < 6; ++i) {
    const TCompareResult result = CompareInt(a[i], b[i]);
    if (result != crEqual) return result;
  }
  return crEqual;
}

TCompareResult CompareChannelNumbers(void* A, void* B) {
  return CompareInt(As<TChannel>(A)->Number, As<TChannel>(B)->Number);
}

TCompareResult CompareCategoryNames(void* A, void* B) {
  const std::string& a = As<TCategory>(A)->Name;
  const std::string& b = As<TCategory>(B)->Name;
  const auto upper = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte;
  };
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    const auto x = upper(a[i]);
    const auto y = upper(b[i]);
    if (x != y) return x < y ? crLess : crGreater;
  }
  return CompareInt(static_cast<int32_t>(a.size() > common),
                    static_cast<int32_t>(b.size() > common));
}

TCompareResult MatchChannelName(void* NameRef, void* Channel) {
  return *static_cast<std::string*>(NameRef) == As<TChannel>(Channel)->Name ? crEqual : crLess;
}

TCompareResult CompareProgrammes(void* A, void* B) {
  TCompareResult result = crEqual;
  if (SortOrder.size() != 3) return result;
  const TProgram& a = *As<TProgram>(A);
  const TProgram& b = *As<TProgram>(B);
  for (char letter : SortOrder) {
    if (result != crEqual) break;
    switch (letter) {
      case 'A':
        result = CompareSystemTime(a.Start, b.Start);
        break;
      case 'C':
        result = CompareChannelOrder(a, b);
        break;
      case 'O':
        result = CompareSystemTime(a.Stop, b.Stop);
        break;
      default:
        break;  // Any other letter, lower case included, compares nothing.
    }
  }
  return result;
}

// TChanList.

TChanList::TChanList(bool KeepSorted) {
  if (KeepSorted) SortByNumber();
}

void TChanList::SortByNumber() {
  TLinkList::Sort(CompareChannelNumbers, false);
}

TCompareResult TChanList::FindByNumber(int32_t Number) {
  TChannel key;
  key.Number = Number;
  return Find(AsItem(&key));
}

bool TChanList::LocateByNumber(int32_t Number) {
  TChannel key;
  key.Number = Number;
  return Locate(AsItem(&key), CompareChannelNumbers);
}

int32_t TChanList::NumberOfName(const std::string& Name) {
  std::string key = Name;
  return Locate(&key, MatchChannelName) ? Current()->Number : -1;
}

void TChanList::TakeCurrentFrom(TChanList* Source) {
  TChannel* channel = Source->Current();
  // A source without a cursor channel has nothing to hand over; moving "nothing" would put a
  // null channel into this list.
  if (channel == nullptr) return;
  if (Sorted()) {
    InsertSorted(channel);
  } else {
    Add(channel);
  }
  Source->DeleteItem(true, Source->CurrentIndex());
}

void TChanList::DeleteCurrent() {
  TLinkList::DeleteCurrent();
}

void TChanList::Exchange(int32_t Index1, int32_t Index2) {
  TLinkList::Exchange(Index1, Index2);
}

// TProgList.

void TProgList::Sort(const std::string& Order, bool IsDescending, TChanList* Channels) {
  SortOrder = Order;
  SortChannels = Channels;
  const bool channelLetter =
      Order.size() == 3 && Order.find('C') != std::string::npos && Channels != nullptr;
  if (!channelLetter) {
    TLinkList::Sort(CompareProgrammes, IsDescending);
    return;
  }
  {
    const SortPositionsScope positions(Channels);
    TLinkList::SortChain(CompareProgrammes, IsDescending, [Channels](const ChainSortPlan& plan) {
      // A comparison that reaches C with two different channels searches the channel list for
      // both, leaving its cursor on the second programme's channel; the remembered positions
      // spared those searches, so the last one is made here.
      const auto last = plan.LastComparison(CompareLettersBeforeChannel, ChannelNumberOf);
      if (last) Channels->LocateByNumber(As<TProgram>(last->item)->ChannelNumber);
    });
  }
}

// TCatList.

TCatList::TCatList() {
  TLinkList::Sort(CompareCategoryNames, false);
}

void TCatList::AddMapping(const std::string& Name, const std::string& Value) {
  auto category = std::make_unique<TCategory>();
  category->Name = Name;
  category->Value = Value;
  InsertSorted(std::move(category));
}

std::string TCatList::Translate(const std::string& Name) {
  TCategory key;
  key.Name = Name;
  if (Find(AsItem(&key)) != crEqual) return Name;
  return As<TCategory>(Current())->Value;
}

}  // namespace quibrel
