#pragma once
// Real messages for the seed corpora, made by the client's and the demo
// server's own code rather than written by hand.
#include <string>
#include <vector>

namespace tolvane::fuzz {

// What the demo server sends, as it frames it (compact JSON, no line feed):
// login replies (accepted, with an update offer, refused), the catalogue,
// setNotify and setFilter replies (accepted and refused), alerts of its
// simulated market, bye and the keep-alive.
std::vector<std::string> ServerPayloads();

// The client's requests as it frames them (compact JSON and a line feed):
// login, alarms, alarmsAck, setNotify and setFilter, and a few it never sends
// (members of other kinds, an unknown type, settings out of range).
std::vector<std::string> ClientRequests();

// `count` alerts as the client keeps them in its day log: one compact JSON
// line each, ended by a line feed.
std::vector<std::string> AlertLines(int count);

// The catalogue as the client caches it ("cfg"): the server's "arrAlarms".
std::string CatalogueText();

}  // namespace tolvane::fuzz
