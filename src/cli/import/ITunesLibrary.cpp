// SPDX-License-Identifier: GPL-3.0-or-later
// The iTunes library as it exports itself: an XML property list whose "Tracks" dictionary
// holds every track (Name, Artist, Album, Total Time in milliseconds, Location, Disc Number)
// and whose "Playlists" array names each playlist's tracks by Track ID.
#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <vector>

#include "cli/SafeText.h"
#include "cli/import/ImportLibraries.h"
#include "cli/import/Playlist.h"
#include "cli/import/PlaylistLines.h"
#include "cli/import/TrackNames.h"
#include "text/AsciiCase.h"
#include "text/Blanks.h"

namespace vorlix {

namespace {

// A property list's dictionary: each <key> followed by its value.
const XmlElement* valueOf(const XmlElement& dict, std::string_view key) {
  // Keys and values are sibling elements, so a key's value is the child right after it. The bound
  // i + 1 guarantees that this child exists: a key that comes last in the dict is treated as
  // absent. With a repeated key the first one wins.
  for (std::size_t i = 0; i + 1 < dict.children.size(); ++i)
    if (dict.children[i].localName() == "key" && trimBlanks(dict.children[i].text) == key)
      return &dict.children[i + 1];
  return nullptr;
}

// A missing key and an empty value both come back as an empty string, so callers cannot tell them
// apart.
std::string textOf(const XmlElement& dict, std::string_view key) {
  const XmlElement* value = valueOf(dict, key);
  return value ? std::string(trimBlanks(value->text)) : "";
}

// A property list writes a boolean as an element of its own, <true/> or <false/>, so the element's
// name is tested and not its text. A missing key counts as false.
bool isTrue(const XmlElement& dict, std::string_view key) {
  const XmlElement* value = valueOf(dict, key);
  return value && value->localName() == "true";
}

// Leading digits are enough: "2/3" gives 2. Text that starts with no number, or one too large for
// an int, leaves n at 0.
int number(std::string_view text) {
  int n = 0;
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}

// The playlists a person made or exported: not the whole library.
std::vector<const XmlElement*> playlistsOf(const XmlElement& root) {
  // The pointers lead into root's own tree, so root has to outlive the list and stay unchanged.
  std::vector<const XmlElement*> lists;
  const XmlElement* top = root.child("dict");
  const XmlElement* all = top ? valueOf(*top, "Playlists") : nullptr;
  if (!all) return lists;
  // Requiring "Playlist Items" here is what lets parseITunesLibrary dereference that value without
  // a null check.
  for (const XmlElement& list : all->children)
    if (list.localName() == "dict" && !isTrue(list, "Master") && valueOf(list, "Playlist Items"))
      lists.push_back(&list);
  return lists;
}

std::string namesOf(const std::vector<const XmlElement*>& lists) {
  std::string names;
  // At most 30 names go into the message: 32 playlists give 30 lines and "and 2 more".
  for (std::size_t i = 0; i < lists.size() && i < 30; ++i)
    names += "\n  " + shownSafely(textOf(*lists[i], "Name"), 60);
  if (lists.size() > 30) names += "\n  and " + std::to_string(lists.size() - 30) + " more";
  return names;
}

const XmlElement& chosenPlaylist(const std::vector<const XmlElement*>& lists,
                                 const ReadOptions& options) {
  if (lists.empty())
    throw PlaylistError(0,
                        "the iTunes library holds no playlist of tracks; export one playlist "
                        "(File > Library > Export Playlist) and import that");
  if (!options.playlist) {
    if (lists.size() == 1) return *lists.front();
    throw PlaylistError(
        0, "the iTunes library holds " + std::to_string(lists.size()) +
               " playlists: name the one to import with --playlist NAME:" + namesOf(lists));
  }
  // The exact pass covers all the lists before case is ignored, so asking for "Rock" finds "Rock"
  // even when "rock" stands earlier. Among equal names the first is taken.
  for (bool exact : {true, false})
    for (const XmlElement* list : lists) {
      const std::string name = textOf(*list, "Name");
      if (exact ? name == *options.playlist : lowerAscii(name) == lowerAscii(*options.playlist))
        return *list;
    }
  throw PlaylistError(0, "the iTunes library holds no playlist named '" +
                             shownSafely(*options.playlist, 60) + "'; it holds:" + namesOf(lists));
}

}  // namespace

// Every property list is claimed by its root element; whether it really has "Tracks" is only
// checked in parseITunesLibrary.
Recognition recogniseITunesLibrary(const PlaylistSample& sample) {
  return sample.xmlRoot == "plist" ? Recognition::Root : Recognition::No;
}

Playlist parseITunesLibrary(std::string_view text, ImportLibraries& libraries,
                            const ReadOptions& options) {
  // Read twice: first without its tracks, for the Track IDs the playlist chosen names, then
  // with only those tracks, so that a library costs what the playlist takes of it.
  XmlDictEntriesKept named{"Tracks", {}};
  {
    // named.entries is still empty here, so "Tracks" is present but without its entries. The block
    // frees this outline before the second read builds its tree.
    const XmlElement outline = libraries.xml(text, XmlChildrenKept, &named);
    const XmlElement* top = outline.child("dict");
    if (!top || !valueOf(*top, "Tracks"))
      throw PlaylistError(0,
                          "it is a property list, but not an iTunes library (it has no "
                          "Tracks); Vorlix reads " +
                              std::string(FormatsRead));
    // The IDs are copied as strings because the outline goes away with the block. The set folds an
    // ID listed twice into one entry.
    for (const XmlElement& item :
         valueOf(chosenPlaylist(playlistsOf(outline), options), "Playlist Items")->children)
      if (item.localName() == "dict") named.entries.insert(textOf(item, "Track ID"));
  }
  const XmlElement root = libraries.xml(text, XmlChildrenKept, &named);
  // Neither pointer is checked: the first read of the same text has already thrown if the top dict
  // or "Tracks" were missing.
  const XmlElement* tracks = valueOf(*root.child("dict"), "Tracks");
  // Maps a Track ID to its dict inside root, so root must live as long as the map. If an ID occurs
  // twice, the later dict replaces the earlier.
  std::map<std::string, const XmlElement*, std::less<>> byId;
  for (std::size_t i = 0; i + 1 < tracks->children.size(); ++i)
    if (tracks->children[i].localName() == "key")
      byId[std::string(trimBlanks(tracks->children[i].text))] = &tracks->children[i + 1];

  // The choice has to fall on the same playlist as in the first read, since only the tracks that
  // one names were kept.
  const XmlElement& list = chosenPlaylist(playlistsOf(root), options);
  Playlist playlist;
  playlist.title = textOf(list, "Name");
  // Tracks are added in the playlist's order, and an ID listed twice gives two tracks.
  for (const XmlElement& item : valueOf(list, "Playlist Items")->children) {
    if (item.localName() != "dict") continue;
    const auto found = byId.find(textOf(item, "Track ID"));
    if (found == byId.end())
      throw PlaylistError(item.line, lineNumbered(item.line,
                                                  "the playlist names a Track ID the library "
                                                  "does not hold; export the library again"));
    const XmlElement& t = *found->second;
    Track track;
    // This is the line of the track's own dict under "Tracks", not that of the playlist item
    // naming it.
    track.line = t.line;
    track.location = textOf(t, "Location");
    artistAndTitle(textOf(t, "Artist"), textOf(t, "Name"), track.artist, track.title);
    if (track.title.empty()) nameTrackAfterFile(track, track.location);
    // Without a "Total Time" the length stays unset, which differs from a length of 0.
    const std::string time = textOf(t, "Total Time");
    if (!time.empty()) track.milliseconds = millisecondsGiven(time, t.line, playlist);
    track.album = textOf(t, "Album");
    track.disc = number(textOf(t, "Disc Number"));
    addTrack(playlist, std::move(track));
  }
  return playlist;
}

}  // namespace vorlix
