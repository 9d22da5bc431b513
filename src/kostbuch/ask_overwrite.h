#ifndef KOSTBUCH_KOSTBUCH_ASK_OVERWRITE_H_
#define KOSTBUCH_KOSTBUCH_ASK_OVERWRITE_H_

#include <string>

/// The question before an existing /O file is replaced: returns when the
/// user answers J; ends the process through FatalError (1001) on N or at the
/// end of input, so that it cannot loop for ever.
void AskOverwrite(const std::string& path);

#endif  // KOSTBUCH_KOSTBUCH_ASK_OVERWRITE_H_
