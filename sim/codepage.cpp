// The platform's code-page conversion, with the system code page a setting of the session:
// UTF-8 (65001) by default, so that file names of this system open, or Shift-JIS (932).
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host/lwcodepage.h"
#include "sim/host.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

unsigned int systemCodePage() { return sim::Host::active() ? sim::Host::current().codePage() : CP_UTF8; }

unsigned int resolve(unsigned int codePage) { return codePage == CP_ACP ? systemCodePage() : codePage; }

// Decodes UTF-8, replacing each invalid sequence by U+FFFD as the platform does.
std::vector<char32_t> decodeUtf8(const unsigned char *s, std::size_t n) {
    std::vector<char32_t> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // The lead byte's high bits give the length: 0xE3 >> 4 is 14, so three bytes. Continuation
        // bytes (0x80 to 0xBF) and bytes from 0xF8 up get 0, as they cannot start a character.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end is rejected before its missing bytes are read. Only one
        // byte is skipped on failure, so a lone E3 81 yields two replacements.
        if (len == 0 || i + static_cast<std::size_t>(len) > n) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : c & (0x7f >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Indexed by length: the smallest code point that needs that many bytes. C0 80 decodes to
        // 0, below 0x80, and is rejected as overlong.
        static const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::vector<LWWideChar> toUtf16(const std::vector<char32_t> &cps) {
    std::vector<LWWideChar> out;
    out.reserve(cps.size());
    for (char32_t cp : cps) {
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here, which gives the pair D83D DE00.
            cp -= 0x10000;
            out.push_back(static_cast<LWWideChar>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<LWWideChar>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<LWWideChar>(cp));
        }
    }
    return out;
}

std::vector<char32_t> fromUtf16(const LWWideChar *s, std::size_t n) {
    std::vector<char32_t> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t u = s[i];
        // A high surrogate counts only with a low one right after it, and the bound is tested
        // before s[i + 1] is read. Unpaired halves become U+FFFD below, so the encoders that take
        // this result are not handed a surrogate.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back(kReplacement);
        } else {
            out.push_back(u);
        }
    }
    return out;
}

// Does no checking of its own. U+3042 takes the three-byte branch and becomes E3 81 82.
void appendUtf8(std::string &out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// One character in Shift-JIS (code page 932), or false when the code page lacks it.
bool appendCp932(std::string &out, char32_t cp) {
    // The terminator counted by a negative source length comes through here and must be kept as
    // one zero byte.
    if (cp == 0) {
        out += '\0';
        return true;
    }
    std::string utf8;
    appendUtf8(utf8, cp);
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    char buffer[8];
    char *in = utf8.data();
    std::size_t inLeft = utf8.size();
    char *o = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || inLeft != 0)
        return false;
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    return true;
}

std::vector<char32_t> decodeCp932(const unsigned char *s, std::size_t n) {
    std::vector<char32_t> out;
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    for (std::size_t i = 0; i < n;) {
        // Bytes 0xA1 to 0xDF fall between the two lead ranges: they are half-width katakana, one
        // byte each.
        const std::size_t len = (s[i] >= 0x81 && s[i] <= 0x9F) || (s[i] >= 0xE0 && s[i] <= 0xFC) ? 2 : 1;
        char32_t cp = kReplacement;
        if (s[i] == 0) {
            cp = 0;
        } else if (i + len <= n) {
            char in[2] = {static_cast<char>(s[i]), len == 2 ? static_cast<char>(s[i + 1]) : '\0'};
            char *ip = in;
            std::size_t inLeft = len;
            // The converter writes UTF-32LE straight into this variable, which fits a
            // little-endian machine; outLeft reaches 0 only if a whole code point was produced.
            char32_t value = 0;
            char *op = reinterpret_cast<char *>(&value);
            std::size_t outLeft = sizeof value;
            // Puts the shared converter back in its initial state, so a bad pair before this one
            // cannot affect it.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &inLeft, &op, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0 &&
                outLeft == 0)
                cp = value;
        }
        out.push_back(cp);
        // A lead byte at the very end has len 2 but one byte left; the minimum keeps i from
        // passing n.
        i += std::min(len, n - i);
    }
    iconv_close(cd);
    return out;
}

// A negative length means NUL-terminated, and the NUL is counted: "abc" measures 4, so the output
// is terminated too. With an explicit length no terminator is added.
std::size_t measure(const char *src, int srcLen) {
    return srcLen < 0 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcLen);
}

// A zero dstLen asks for the size and writes nothing, even with a null dst. A buffer that is too
// small gets 0 and stays untouched, so there is no partial output. Lengths count elements of T.
template <class T>
int deliver(const std::vector<T> &units, T *dst, int dstLen) {
    if (units.size() > static_cast<std::size_t>(0x7fffffff))
        return 0;
    const int needed = static_cast<int>(units.size());
    if (dstLen == 0)
        return needed;
    if (!dst || dstLen < needed)
        return 0;
    std::copy(units.begin(), units.end(), dst);
    return needed;
}

} // namespace

extern "C" int MultiByteToWideChar(unsigned int codePage, unsigned long, const char *src, int srcLen,
                                   LWWideChar *dst, int dstLen) {
    if (!src || dstLen < 0)
        return 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(src);
    const std::size_t n = measure(src, srcLen);
    const unsigned int cp = resolve(codePage);
    std::vector<char32_t> cps;
    if (cp == CP_UTF8)
        cps = decodeUtf8(bytes, n);
    else if (cp == 932)
        cps = decodeCp932(bytes, n);
    else
        return 0;
    return deliver(toUtf16(cps), dst, dstLen);
}

extern "C" int WideCharToMultiByte(unsigned int codePage, unsigned long, const LWWideChar *src, int srcLen,
                                   char *dst, int dstLen, const char *defaultChar, int *usedDefaultChar) {
    // Cleared ahead of the argument checks, so the caller reads 0 even after a refused call.
    if (usedDefaultChar)
        *usedDefaultChar = 0;
    if (!src || dstLen < 0)
        return 0;
    std::size_t n = 0;
    if (srcLen < 0) {
        while (src[n])
            ++n;
        ++n;
    } else {
        n = static_cast<std::size_t>(srcLen);
    }
    const unsigned int cp = resolve(codePage);
    std::string out;
    for (char32_t c : fromUtf16(src, n)) {
        if (cp == CP_UTF8) {
            appendUtf8(out, c);
        } else if (cp == 932) {
            if (!appendCp932(out, c)) {
                // Only the first byte of defaultChar is used. The flag is set on a size query as
                // well, since the whole text is converted before deliver looks at dstLen.
                out += defaultChar && *defaultChar ? *defaultChar : '?';
                if (usedDefaultChar)
                    *usedDefaultChar = 1;
            }
        } else {
            return 0;
        }
    }
    return deliver(std::vector<char>(out.begin(), out.end()), dst, dstLen);
}
