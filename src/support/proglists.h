// The listing model: channels, programmes, cast members and category renames, with the
// comparison functions that order and search them and the four owning lists built on TLinkList.
//
// Each list owns its records: deleting, clearing or destroying the list destroys them, except the
// removal of TChanList::TakeCurrentFrom, which hands the channel to the other list. A programme
// owns its cast list. Items are stored as TObject* converted to void*; use the typed accessors
// of TypedLinkList, whose adopting Add and InsertSorted take a record the caller owns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "support/linklists.h"
#include "support/timezones.h"

namespace quibrel {

class TChannel : public TObject {
 public:
  int32_t Number = 0;  // the provider's number; negative: placeholder programmes, no download
  std::string Name;
  std::string XmltvId;
};

enum TProgFlag : uint8_t {
  pfPremiere = 0,
  pfSubtitles = 1,
  pfWidescreen = 2,
  pfRepeat = 3,
  pfFilm = 4,
  pfBlackAndWhite = 5,
};

// A set of TProgFlag in one byte: bit n set means flag n is present.
struct ProgFlags {
  uint8_t Bits = 0;
  bool Has(TProgFlag Flag) const { return (Bits >> Flag) & 1u; }
  void Include(TProgFlag Flag) { Bits = static_cast<uint8_t>(Bits | (1u << Flag)); }
  void Clear() { Bits = 0; }
};

class TCastMember : public TObject {
 public:
  std::string Name;
  std::string Role;
};

class TCastList : public TypedLinkList<TCastMember> {};

class TProgram : public TObject {
 public:
  int32_t ChannelNumber = 0;
  TSystemTime Start;
  TSystemTime Stop;
  std::string Title;
  std::string SubTitle;
  std::string Description;
  ProgFlags Flags;
  std::string Certificate;  // at most 255 characters
  uint8_t StarRating = 0;
  int32_t Year = 0;
  std::string Director;
  std::unique_ptr<TCastList> Cast;  // none, or the programme's own cast
  int32_t Length = 0;
  std::string Category;
  std::string EpisodeNum;
  bool GMT = false;
  bool BST = false;
};

class TCategory : public TObject {
 public:
  std::string Name;
  std::string Value;
};

TCompareResult CompareInt(int32_t A, int32_t B);
TCompareResult CompareSystemTime(const TSystemTime& A, const TSystemTime& B);
// TListCompare forms; the items are TObject* of the named record type.
TCompareResult CompareChannelNumbers(void* A, void* B);
TCompareResult CompareCategoryNames(void* A, void* B);
TCompareResult MatchChannelName(void* NameRef, void* Channel);  // NameRef: std::string*
TCompareResult CompareProgrammes(void* A, void* B);

class TChanList;
// The parameters of the programme sort, set by TProgList::Sort just before it sorts.
// SortChannels is valid only during that sort. Outside a sort, the letter C searches
// SortChannels for both programmes' channels, leaving its cursor on the second one's; during a
// sort it reads the positions from a table made when the sort starts, and the sort then leaves
// the channel list's cursor where the quicksort's last such search would have left it.
extern std::string SortOrder;
extern TChanList* SortChannels;

class TChanList : public TypedLinkList<TChannel> {
 public:
  explicit TChanList(bool KeepSorted);
  void SortByNumber();
  TCompareResult FindByNumber(int32_t Number);
  bool LocateByNumber(int32_t Number);
  int32_t NumberOfName(const std::string& Name);
  // Moves Source's cursor channel into this list (sorted insertion when this list is sorted,
  // else appended) without destroying it; nothing happens when Source has no cursor channel.
  void TakeCurrentFrom(TChanList* Source);

  void DeleteCurrent() override;
  void Exchange(int32_t Index1, int32_t Index2) override;
};

class TProgList : public TypedLinkList<TProgram> {
 public:
  void Sort(const std::string& Order, bool IsDescending, TChanList* Channels);
};

class TCatList : public TypedLinkList<TCategory> {
 public:
  TCatList();
  void AddMapping(const std::string& Name, const std::string& Value);
  std::string Translate(const std::string& Name);
};

}  // namespace quibrel
