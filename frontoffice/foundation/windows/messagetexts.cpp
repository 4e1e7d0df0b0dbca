// Message texts.
#include "frontoffice/foundation/windows/messagetexts.h"

// Joins variable text to fixed sentences, with CR LF putting each part on its own line.
std::string WithMakerHint(const std::string& text)
{
    return text + "\r\nComunique este error al soporte técnico de Tesvarinos Informática, S.L.";
}

std::string ConfirmText(const std::string& question)
{
    // An empty question gives the fixed sentence alone, without a blank line above it.
    if (question.empty()) return kConfirmQuestion;
    return question + "\r\n" + kConfirmQuestion;
}

std::string ActiveThreadsText(int count) { return "Still " + std::to_string(count) + " threads active"; }
