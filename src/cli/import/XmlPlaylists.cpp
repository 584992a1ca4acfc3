// SPDX-License-Identifier: GPL-3.0-or-later
// The XML playlists, read with the XML reader of the import's libraries: XSPF (title, creator,
// duration in milliseconds, the playlist's title), WPL (media src and the track attributes some
// players write) and ASX (entry, title, author, ref, duration).
#include <cctype>

#include "cli/import/ImportLibraries.h"
#include "cli/import/Playlist.h"
#include "cli/import/TrackNames.h"
#include "text/Blanks.h"

namespace vorlix {

namespace {

// A missing element gives an empty string, so callers can pass the result of child() straight in
// without checking it for null.
std::string textOf(const XmlElement* element) {
  return element ? std::string(trimBlanks(element->text)) : "";
}

// Elements of that name at any depth under `from`, in document order (a playlist nests its
// entries at most a few levels down).
void collect(const XmlElement& from, std::string_view name, std::vector<const XmlElement*>& out) {
  for (const XmlElement& c : from.children) {
    // A match is taken whole and not searched further, so an entry nested inside another entry of
    // the same name is not listed. The pointers lead into the tree under `from`, which must
    // outlive `out`.
    if (c.localName() == name)
      out.push_back(&c);
    else
      collect(c, name, out);
  }
}

// Reads track.location, so the callers set that first. Without a title the given artist is ignored
// too, and both names come from the file: "Music/05_-_A_-_B.mp3" becomes "A - B", then artist "A"
// and title "B".
void nameTrack(Track& track, const std::string& title, const std::string& artist) {
  if (title.empty()) {
    splitArtistTitle(nameFromFile(track.location), track.artist, track.title);
    track.namedAfterFile = true;
  } else {
    // With an empty artist, a title such as "A - B" is itself split into the two.
    artistAndTitle(artist, title, track.artist, track.title);
  }
}

Playlist xspf(const XmlElement& root) {
  Playlist playlist;
  playlist.tracksNotKept = root.notKept;
  playlist.title = textOf(root.child("title"));
  std::vector<const XmlElement*> tracks;
  // Without a trackList the playlist keeps its title and has no tracks.
  if (const XmlElement* list = root.child("trackList")) collect(*list, "track", tracks);
  for (const XmlElement* t : tracks) {
    Track track;
    track.line = t->line;
    track.location = textOf(t->child("location"));
    nameTrack(track, textOf(t->child("title")), textOf(t->child("creator")));
    // The duration's own line is passed on, which may differ from the line the track starts on.
    if (const XmlElement* d = t->child("duration"))
      track.milliseconds = millisecondsGiven(textOf(d), d->line, playlist);
    addTrack(playlist, std::move(track));
  }
  return playlist;
}

Playlist wpl(const XmlElement& root) {
  Playlist playlist;
  playlist.tracksNotKept = root.notKept;
  if (const XmlElement* head = root.child("head")) playlist.title = textOf(head->child("title"));
  std::vector<const XmlElement*> media;
  // Searching at any depth reaches media through whatever elements group them inside the body.
  if (const XmlElement* body = root.child("body")) collect(*body, "media", media);
  for (const XmlElement* m : media) {
    Track track;
    track.line = m->line;
    // A path with backslashes still gives a name: nameFromFile cuts at either slash, so
    // "..\Music\Song.mp3" becomes "Song".
    track.location = m->attribute("src");
    nameTrack(track, m->attribute("trackTitle"), m->attribute("trackArtist"));
    track.milliseconds = millisecondsGiven(m->attribute("duration"), m->line, playlist);
    addTrack(playlist, std::move(track));
  }
  return playlist;
}

Playlist asx(const XmlElement& root) {
  Playlist playlist;
  playlist.tracksNotKept = root.notKept;
  playlist.title = textOf(root.child("title"));
  std::vector<const XmlElement*> entries;
  // Entries have no list element of their own in ASX, so the search starts at the root.
  collect(root, "entry", entries);
  for (const XmlElement* e : entries) {
    Track track;
    track.line = e->line;
    // An entry without a ref keeps an empty location; if it has no title either, its name comes
    // out empty.
    if (const XmlElement* ref = e->child("ref")) track.location = ref->attribute("href");
    nameTrack(track, textOf(e->child("title")), textOf(e->child("author")));
    // ASX writes a clock time in the value attribute, not a count of milliseconds, hence
    // lengthGiven here.
    if (const XmlElement* d = e->child("duration"))
      track.milliseconds = lengthGiven(d->attribute("value"), d->line, playlist);
    addTrack(playlist, std::move(track));
  }
  return playlist;
}

}  // namespace

Recognition recogniseXspf(const PlaylistSample& sample) {
  return sample.xmlRoot == "playlist" ? Recognition::Root : Recognition::No;
}

// The element pointers gathered in xspf stay inside it, so the tree is needed just until it
// returns.
Playlist parseXspf(std::string_view text, ImportLibraries& libraries, const ReadOptions&) {
  return xspf(libraries.xml(text, XmlChildrenKept));
}

// WPL is a SMIL dialect, so its root is smil; the root's name alone decides here.
Recognition recogniseWpl(const PlaylistSample& sample) {
  return sample.xmlRoot == "smil" ? Recognition::Root : Recognition::No;
}

Playlist parseWpl(std::string_view text, ImportLibraries& libraries, const ReadOptions&) {
  return wpl(libraries.xml(text, XmlChildrenKept));
}

Recognition recogniseAsx(const PlaylistSample& sample) {
  return sample.xmlRoot == "asx" ? Recognition::Root : Recognition::No;
}

Playlist parseAsx(std::string_view text, ImportLibraries& libraries, const ReadOptions&) {
  return asx(libraries.xml(text, XmlChildrenKept));
}

}  // namespace vorlix
