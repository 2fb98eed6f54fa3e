// The service errors target: whatever a server sends with a refusal, the message shown to the
// person holds no control character and no character that reorders a line, is valid UTF-8 and
// stays short.

#include "document/plain_text.h"
#include "fuzz_targets.h"
#include "translate/http_exchange_qt.h"
#include "translate/service_answers_qt.h"

#include <array>

namespace lex::fuzz {

namespace {

// Why `text` may not be shown, or null when it may. `line_breaks`: "\n" is allowed.
const char* unfit_to_show(std::string_view text, bool line_breaks, bool other_bytes) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = [&](std::size_t k) {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
        };
        if ((c < 0x20 && !(line_breaks && c == '\n')) || c == 0x7F) return "a control character";
        if (c == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) return "a C1 control character";
        if (c == 0xE2 && next(1) == 0x80 &&
            (next(2) == 0x8E || next(2) == 0x8F || (next(2) >= 0xA8 && next(2) <= 0xAE)))
            return "a character that breaks or reorders the line";
        if (c == 0xE2 && next(1) == 0x81 && next(2) >= 0xA6 && next(2) <= 0xA9)
            return "a character that reorders the line";
    }
    const QByteArray utf8 = QByteArray(text.data(), qsizetype(text.size()));
    if (!other_bytes && QString::fromUtf8(utf8).toUtf8() != utf8) return "bytes that are no UTF-8";
    return nullptr;
}

void check(const std::string& shown, const char* where, bool line_breaks = false,
           bool other_bytes = false) {
    if (const char* why = unfit_to_show(shown, line_breaks, other_bytes))
        invariant_failed(std::string(where) + " shows " + why + ": " + shown);
}

} // namespace

int service_errors(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr std::array<int, 8> kStatuses{400, 403, 404, 429, 456, 500, 502, 200};
    const int status = kStatuses[data[0] % kStatuses.size()];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const QString base = (data[0] & 0x80) != 0 ? "http://user:secret@127.0.0.1:1" : "https://h";

    const std::string errors[] = {
        read_libretranslate_answer(status, body, 1, base).error,
        read_deepl_answer(status, body, 1, base).error,
        [&] {
            const ApertiumAnswer read = read_apertium_answer(status, body);
            return read.status == 200
                       ? std::string()
                       : refused_message(ServiceKind::kApertiumServer, base, read.status, read.why);
        }(),
        [&] {
            HttpAnswer none;
            none.failure = QString::fromUtf8(body);
            return no_answer_message(ServiceKind::kDeepL, base, none);
        }(),
    };
    for (const std::string& error : errors) {
        check(error, "a service's message");
        // Every message starts by naming the service at its address, without the password.
        const std::size_t at = error.find(" at ");
        const bool named =
            at != std::string::npos && (error.substr(at).starts_with(" at http://127.0.0.1:1 ") ||
                                        error.substr(at).starts_with(" at https://h "));
        if (!error.empty() && !named)
            invariant_failed("a message does not name the address as shown: " + error);
        // The reason is cut to 300 characters; the rest is the program's own words.
        if (error.size() > 300 * 6 + 300) invariant_failed("a message is not cut short: " + error);
    }
    // The rules themselves, on the bytes as they came.
    check(plain_text(bytes), "plain_text");
    check(plain_text(bytes, {.line_breaks = true}), "plain_text keeping line breaks", true);
    check(plain_text(bytes, {.line_breaks = true, .other_bytes = true}), "the terminal's text",
          true, true);
    const std::string cut = plain_text(bytes, {.max_chars = 10});
    // At most ten characters, each at most an escape of six, and the "…".
    if (cut.size() > 10 * 6 + 3) invariant_failed("plain_text is not cut: " + cut);
    return 0;
}

} // namespace lex::fuzz
