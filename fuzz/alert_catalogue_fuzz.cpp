// Fuzz target: the catalogue of alert kinds as the client reads it from its
// cache (ParseAlertCatalogue), and the "<n>" tokens of a choice of its kinds.
//
// Input: the cached catalogue's text.
#include "core/settings/alert_catalogue.h"
#include "core/wire/json_text.h"
#include "fuzz_support.h"
#include "seed_messages.h"

#include <algorithm>
#include <set>
#include <string>

namespace tolvane::fuzz {
namespace {

void WriteSeeds(SeedWriter& seeds) {
    const std::string text = CatalogueText();
    seeds.Add("server-catalogue", text);
    Json::Value catalogue;
    ParseJson(text, catalogue);
    // One heading with its first item, and an item alone.
    Json::Value small(Json::arrayValue);
    // Takes entry 0 to be a heading and entry 1 an item, so the server's catalogue has to begin
    // that way for the seeds to match their names.
    small.append(catalogue[0]);
    small.append(catalogue[1]);
    seeds.Add("one-heading", WriteCompactJson(small));
    Json::Value item(Json::arrayValue);
    item.append(catalogue[1]);
    seeds.Add("one-item", WriteCompactJson(item));
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tolvane::fuzz::UseUtf8Locale();
    tolvane::fuzz::WriteSeedsIfAsked(*argc, *argv, tolvane::fuzz::WriteSeeds);
    return 0;
}

// Parses the same text twice, once as a catalogue and once as plain JSON, and uses the plain JSON
// as the measure of what the catalogue may hold.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvane;
    using namespace tolvane::fuzz;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<AlertCatalogue> catalogue = ParseAlertCatalogue(text);
    Json::Value root;
    const bool parses = ParseJson(text, root);
    // Valid JSON of the wrong shape still counts as read: {} has to give an empty catalogue, not a
    // missing one.
    Check(catalogue.has_value() == parses, "a catalogue is read exactly when the text parses");
    if (!catalogue) return 0;
    if (!root.isArray()) {
        Check(catalogue->rows.empty() && catalogue->contentHeight == 0, "no array, no rows");
        return 0;
    }
    // No entry may vanish uncounted: an array of 6 may give 3 rows, 1 left out and 2 past the
    // bounds, but not one fewer.
    Check(catalogue->rows.size() + catalogue->leftOut.size() +
                  std::size_t(catalogue->headingsPastBound + catalogue->itemsPastBound) ==
              root.size(),
          "every entry is a row, left out, or past the bound");
    const auto headingRows = std::count_if(catalogue->rows.begin(), catalogue->rows.end(),
                                           [](const CatalogueRow& r) { return r.heading; });
    // Entries in leftOut use up the item bound along with the item rows, so they are added here
    // before comparing.
    Check(headingRows <= kMaxCatalogueHeadings &&
              catalogue->rows.size() - std::size_t(headingRows) + catalogue->leftOut.size() <=
                  std::size_t(kMaxCatalogueItems),
          "no more headings and items than the bound");
    // The reverse of the check above: a count past a bound may be non-zero only when that bound is
    // exactly full, so a reader that gives up early fails here.
    Check((catalogue->headingsPastBound == 0 || headingRows == kMaxCatalogueHeadings) &&
              (catalogue->itemsPastBound == 0 ||
               catalogue->rows.size() - std::size_t(headingRows) + catalogue->leftOut.size() ==
                   std::size_t(kMaxCatalogueItems)),
          "entries are left out only past a full bound");

    // Rows stack without gaps; headings are numbered in order; items carry
    // their kind in 0..999 and the vip mark in the id's base.
    int top = 0;
    int headings = 0;
    std::vector<int> kinds;
    for (const CatalogueRow& row : catalogue->rows) {
        Check(row.top == top, "each row starts where the one above ends");
        Check(row.caption.size() <= kMaxCaptionLength, "captions are cut");
        if (row.heading) {
            // The counter moves on after the comparison, so the first heading must have
            // kFirstHeadingId itself and the second one more. Items in between do not advance it.
            Check(row.id == kFirstHeadingId + headings++ && row.height == kHeadingRowHeight,
                  "headings are numbered in order");
        } else {
            Check(row.height == kItemRowHeight, "items are one item row high");
            // Each base owns 1000 ids, so kind 999 is the last that fits, and KindOfItem below can
            // get the kind back from either range.
            Check((row.id >= kItemIdBase && row.id < kItemIdBase + 1000) ||
                      (row.id >= kVipItemIdBase && row.id < kVipItemIdBase + 1000),
                  "an item's id is its kind plus the base of its mark");
            kinds.push_back(KindOfItem(row.id));
        }
        top += row.height;
    }
    Check(catalogue->contentHeight == top, "the content is as high as its rows");

    // A choice of every other item names exactly the chosen kinds.
    std::vector<int> ticked;
    // A kind may occur twice in a catalogue, so what is expected goes by kind and not by position.
    // With kinds 5, 7, 9, 5 the ticks fall on 5 and 9, and the last 5 counts as chosen although
    // its own place was not ticked.
    std::set<int> chosen;
    for (std::size_t i = 0; i < kinds.size(); i += 2) {
        ticked.push_back(kinds[i]);
        chosen.insert(kinds[i]);
    }
    const std::string selection = SelectionText(ticked);
    for (int kind : kinds)
        Check(SelectionNames(selection, kind) == (chosen.count(kind) > 0),
              "a choice names its kinds and no other");
    return 0;
}
