// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cups/CupsModule.h"

#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "text/FixedBuffer.h"

// Two exported calls answer for a CUPS queue: one gives its paper, the other prints a PDF on it.
// Both begin alike, finding the destination and asking the server for its state, and both do their
// work inside guarded, where a thrown Refusal becomes the caller's error text. The lookup then
// derives a paper from the size asked for or the queue's defaults, converting IPP's hundredths of
// a millimetre to points. Printing goes through a strict order of create, start, write and finish,
// and a failure after creation cancels the job. Nothing is kept between calls, so each one asks
// CUPS afresh.
#define VORLIX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Hundredths of a millimetre, as IPP gives sizes, in PDF points.
double points(int hundredths) {
  // An inch is 2540 hundredths of a millimetre and 72 points, so A4's width of 21000 gives about
  // 595.28. The 72.0 keeps the whole sum in floating point.
  return hundredths * 72.0 / 2540.0;
}

// Carries a complete sentence for the user, so throw it with the queue's name and the reason
// already in the text.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs `work`, turning what it throws into the message; 0 when it succeeds.
template <typename Work>
int guarded(char* error, std::size_t errorSize, Work work) {
  return vorlix::guardedCall(error, errorSize, "unexpected failure in the CUPS module", work);
}

// libcups keeps only the latest error, so call this before any other CUPS request replaces it.
std::string lastError() {
  const char* why = cupsLastErrorString();
  return why && *why ? why : "no reason given";
}

// Owns both CUPS records, which makes it movable but not copyable. The details in info belong to
// the destination in dest, and members are destroyed in reverse order, so info goes first.
struct Destination {
  std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)> dest{nullptr, [](cups_dest_t* d) {
                                                              if (d) cupsFreeDests(1, d);
                                                            }};
  std::unique_ptr<cups_dinfo_t, void (*)(cups_dinfo_t*)> info{nullptr, [](cups_dinfo_t* i) {
                                                                if (i) cupsFreeDestInfo(i);
                                                              }};
  std::string name;
};

// The queue as CUPS knows it, with its details; refused when there is none of that name, or
// no default, or no server.
Destination destination(const char* queue) {
  Destination found;
  const bool named = queue && *queue;
  // An empty or null queue name becomes a null here, which asks CUPS for the default destination.
  found.dest.reset(cupsGetNamedDest(CUPS_HTTP_DEFAULT, named ? queue : nullptr, nullptr));
  if (!found.dest) {
    // A null destination has two meanings, told apart by the status: the server did not answer, or
    // it has no such queue.
    const ipp_status_t status = cupsLastError();
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL)
      throw Refusal("CUPS cannot be reached: " + lastError());
    throw Refusal(named ? "CUPS has no printer queue \"" + std::string(queue) + "\""
                        : "CUPS has no default printer queue (lpadmin -d QUEUE sets one)");
  }
  // Later messages use the name CUPS gave, so they can name the default queue even when the caller
  // named none.
  found.name = found.dest->name;
  found.info.reset(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, found.dest.get()));
  if (!found.info) throw Refusal("cannot ask CUPS about " + found.name + ": " + lastError());
  return found;
}

// A queue that is stopped still takes jobs and holds them, and one that takes none refuses
// them with a message that lacks the reason: both are asked first, with the queue's own
// message.
void checkReady(const Destination& queue) {
  const char* uri =
      cupsGetOption("printer-uri-supported", queue.dest->num_options, queue.dest->options);
  // Declared outside the branch because uri may point into it until the request is filled.
  char built[1024];
  if (!uri) {
    // Used only when the destination carries no URI of its own. The coding flag percent-encodes
    // characters in the queue name that a URI cannot hold, and port 0 leaves the port out.
    httpAssembleURIf(HTTP_URI_CODING_ALL, built, sizeof built, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.name.c_str());
    uri = built;
  }
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs",
                                       "printer-state-message", "printer-state-reasons"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(wanted)), nullptr, wanted);
  // cupsDoRequest frees the request itself, whatever the outcome, so only the response needs an
  // owner.
  const std::unique_ptr<ipp_t, void (*)(ipp_t*)> response(
      cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"), ippDelete);
  // The successful IPP statuses run from 0 up to ok-conflicting, so anything greater is a failure.
  if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
    throw Refusal("cannot ask CUPS about " + queue.name + ": " + lastError());
  ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting =
      ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  ipp_attribute_t* message =
      ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT);
  std::string reason = message ? ippGetString(message, 0, nullptr) : "";
  // Without a message in words, the first state keyword serves: "media-empty" ends the refusal as
  // ": media-empty". The keyword "none" means there is no reason and is dropped.
  if (reason.empty()) {
    if (ipp_attribute_t* reasons =
            ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
      const char* first = ippGetString(reasons, 0, nullptr);
      if (first && std::strcmp(first, "none") != 0) reason = first;
    }
  }
  const std::string why = reason.empty() ? "" : ": " + reason;
  // An attribute absent from the response does not refuse the queue; only an explicit stopped
  // state or an explicit false does.
  if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
    throw Refusal("the CUPS queue " + queue.name + " is stopped" + why);
  if (accepting && !ippGetBoolean(accepting, 0))
    throw Refusal("the CUPS queue " + queue.name + " is not accepting jobs" + why);
}

// Gives 0 for an absent member, so a missing margin counts as none and a missing dimension fails
// the caller's test for a positive size.
int member(ipp_t* collection, const char* name) {
  ipp_attribute_t* found = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
  return found ? ippGetInteger(found, 0) : 0;
}

// The queue's default paper: its media-col (size and margins) where it has one, else its
// default media by name, looked up for its margins. Never CUPS's own fallback to Letter for a
// queue that says nothing.
VorlixCupsPaper defaultPaper(const Destination& queue, const VorlixCupsPaper* media) {
  VorlixCupsPaper paper{};
  cups_size_t size{};
  // Copies size into paper for both lookups that fill it, and returns true so that byName can
  // chain it after a successful lookup.
  const auto taken = [&] {
    vorlix::copyInto(paper.name, sizeof paper.name, size.media);
    paper.width = points(size.width);
    paper.height = points(size.length);
    paper.left = points(size.left);
    paper.right = points(size.right);
    paper.top = points(size.top);
    paper.bottom = points(size.bottom);
    return true;
  };
  const auto byName = [&](const char* name) {
    return cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, queue.dest.get(), queue.info.get(), name,
                                  CUPS_MEDIA_FLAGS_DEFAULT, &size) &&
           taken();
  };
  if (media) {
    // The inverse of points: 612 points gives 21590. Rounding matters, since a cut-off fraction
    // could miss the queue's size by one unit.
    const auto hundredths = [](double pt) {
      return static_cast<int>(std::lround(pt * 2540.0 / 72.0));
    };
    if (!cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, queue.dest.get(), queue.info.get(),
                                hundredths(media->width), hundredths(media->height),
                                CUPS_MEDIA_FLAGS_DEFAULT, &size))
      throw Refusal("the CUPS queue " + queue.name + " has no paper " + media->name);
    // Only the width and height asked for were used; the name and margins returned are the
    // queue's.
    taken();
    return paper;
  }
  if (ipp_attribute_t* col =
          cupsFindDestDefault(CUPS_HTTP_DEFAULT, queue.dest.get(), queue.info.get(), "media-col")) {
    ipp_t* value = ippGetCollection(col, 0);
    ipp_attribute_t* sizeAttribute =
        value ? ippFindAttribute(value, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
    ipp_t* dimensions = sizeAttribute ? ippGetCollection(sizeAttribute, 0) : nullptr;
    // A size with either dimension missing or zero is not usable, and the search goes on to the
    // default media's name below.
    if (dimensions && member(dimensions, "x-dimension") > 0 &&
        member(dimensions, "y-dimension") > 0) {
      paper.width = points(member(dimensions, "x-dimension"));
      paper.height = points(member(dimensions, "y-dimension"));
      paper.left = points(member(value, "media-left-margin"));
      paper.right = points(member(value, "media-right-margin"));
      paper.top = points(member(value, "media-top-margin"));
      paper.bottom = points(member(value, "media-bottom-margin"));
      const char* name = nullptr;
      // IPP_TAG_ZERO matches a value of any type, as a size name may be sent as a keyword or as a
      // name.
      if (ipp_attribute_t* key = ippFindAttribute(value, "media-size-name", IPP_TAG_ZERO))
        name = ippGetString(key, 0, nullptr);
      if (!name)
        if (ipp_attribute_t* named =
                cupsFindDestDefault(CUPS_HTTP_DEFAULT, queue.dest.get(), queue.info.get(), "media"))
          name = ippGetString(named, 0, nullptr);
      vorlix::copyInto(paper.name, sizeof paper.name, name ? name : "the queue's paper");
      return paper;
    }
  }
  if (ipp_attribute_t* named =
          cupsFindDestDefault(CUPS_HTTP_DEFAULT, queue.dest.get(), queue.info.get(), "media")) {
    const char* name = ippGetString(named, 0, nullptr);
    if (name && byName(name)) return paper;
  }
  throw Refusal("the CUPS queue " + queue.name + " says no default paper");
}

}  // namespace

VORLIX_EXPORT int vorlix_cups_queue(const char* queue, const VorlixCupsPaper* media,
                                    VorlixCupsPaper* paper, char* name, std::size_t nameSize,
                                    char* error, std::size_t errorSize) {
  return guarded(error, errorSize, [&] {
    const Destination found = destination(queue);
    // Filled before the readiness check, so the caller has the queue's name even when the queue is
    // then refused.
    vorlix::copyInto(name, nameSize, found.name);
    checkReady(found);
    *paper = defaultPaper(found, media);
  });
}

VORLIX_EXPORT int vorlix_cups_print(const char* queue, const char* title, const char* media,
                                    const char* pdf, std::size_t size, int* job, char* error,
                                    std::size_t errorSize) {
  return guarded(error, errorSize, [&] {
    const Destination found = destination(queue);
    checkReady(found);
    cups_option_t* options = nullptr;
    // cupsAddOption returns the new number of options, which must be passed on to the next call
    // and to cupsFreeOptions.
    int count = cupsAddOption("print-scaling", "none", 0, &options);
    if (media && *media) count = cupsAddOption("media", media, count, &options);
    int id = 0;
    const ipp_status_t created = cupsCreateDestJob(CUPS_HTTP_DEFAULT, found.dest.get(),
                                                   found.info.get(), &id, title, count, options);
    cupsFreeOptions(count, options);
    if (created > IPP_STATUS_OK_CONFLICTING || id <= 0)
      throw Refusal("the CUPS queue " + found.name + " took no job: " + lastError());
    // Always throws, so the steps after a failed one are never reached. The reason is passed in as
    // text already read, before the cancel request can replace the last error.
    const auto cancel = [&](const std::string& why) {
      cupsCancelDestJob(CUPS_HTTP_DEFAULT, found.dest.get(), id);
      throw Refusal("the CUPS queue " + found.name + " did not take the card: " + why);
    };
    // The final 1 marks this as the job's last document, so the server need not wait for another.
    if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, found.dest.get(), found.info.get(), id, title,
                              CUPS_FORMAT_PDF, 0, nullptr, 1) != HTTP_STATUS_CONTINUE)
      cancel(lastError());
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf, size) != HTTP_STATUS_CONTINUE) {
      // The document request is still open after a failed write; it is ended before the same
      // connection carries the cancel.
      cupsFinishDestDocument(CUPS_HTTP_DEFAULT, found.dest.get(), found.info.get());
      cancel(lastError());
    }
    // The server's verdict on the document comes only with this call, so the job number is handed
    // out after it.
    if (cupsFinishDestDocument(CUPS_HTTP_DEFAULT, found.dest.get(), found.info.get()) >
        IPP_STATUS_OK_CONFLICTING)
      cancel(lastError());
    *job = id;
  });
}
