#pragma once

// The module's functions, one per library; importEntryPoints() lists them.
#include "cli/libraries/ImportModule.h"

namespace vorlix {

int readAudioFile(const char* path, void* to, void (*got)(void*, const VorlixAudio*));
void audioFileExtensions(void* to, void (*each)(void*, VorlixText));
int transliterateText(VorlixText text, int toAscii, void* to, void (*result)(void*, VorlixText));
int readXmlDocument(VorlixText text, const VorlixXmlEvents* events, char* error,
                    std::size_t errorSize, std::size_t* errorOffset);
int readCsvRecords(VorlixText text, char delimiter, void* to, void (*field)(void*, VorlixText),
                   void (*endRecord)(void*), char* error, std::size_t errorSize);

// Copies a message into a caller's buffer, cut to fit.
void tellError(char* error, std::size_t size, const char* what);

}  // namespace vorlix
