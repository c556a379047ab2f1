/*
 * Copies a caption in one pass, looking one character ahead at each "&".
 */
#include "mainwin/Unavailable.h"

std::string PlainCaption(const std::string& caption) {
    std::string plain;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            plain += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            plain += '&';
            // Steps past the pair's second "&", so "&&&A" gives "&A".
            ++i;
        }
    }
    return plain;
}
