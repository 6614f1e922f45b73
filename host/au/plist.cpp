/*
 * Parses an XML property list into a tree of PlistValue and looks entries up in it. parsePlist
 * runs one Parser over the text; parseValue reads an element and hands arrays and dicts to
 * parseArray and parseDict, which call it back for what they contain. A refusal travels up as
 * false, then as an empty optional, and its message goes into the caller's error string.
 */
#include "host/au/plist.h"

#include <cstdlib>

namespace host {
namespace {

// at_ never passes the end of text_: the helpers move it only over characters they have found, so
// substr(at_) stays in range.
class Parser {
public:
    Parser(std::string_view text, std::string* error) : text_(text), error_(error) {}

    std::optional<PlistValue> document() {
        skipProlog();
        std::string tag;
        // Only the prefix is tested, because openTag keeps attributes in the tag, as in plist
        // version="1.0".
        if (!openTag(tag) || tag.rfind("plist", 0) != 0) return fail("no <plist> element");
        PlistValue value;
        if (!parseValue(value)) return std::nullopt;
        skipSpace();
        if (!consume("</plist>")) return fail("no </plist> after the value");
        skipSpace();
        if (at_ != text_.size()) return fail("text after </plist>");
        return value;
    }

private:
    std::nullopt_t fail(const std::string& why) {
        refuse(why);
        return std::nullopt;
    }
    bool refuse(const std::string& why) {
        // Only the first message is kept, so an outer failure cannot hide the inner cause. The
        // offset is at_ as it stands, which is why parseValue goes back to its start before
        // refusing.
        if (error_ && error_->empty()) *error_ = "byte " + std::to_string(at_) + ": " + why;
        return false;
    }

    void skipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    bool consume(std::string_view literal) {
        if (text_.substr(at_, literal.size()) != literal) return false;
        at_ += literal.size();
        return true;
    }

    // The XML declaration, the DOCTYPE and comments before the root.
    void skipProlog() {
        for (;;) {
            skipSpace();
            if (text_.substr(at_, 2) == "<?" || text_.substr(at_, 2) == "<!") {
                const size_t end = text_.find('>', at_);
                // Without a closing bracket the cursor goes to the end, which stops the loop and
                // lets document report the missing root.
                at_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else {
                return;
            }
        }
    }

    // "<name ...>" into `tag` (without the brackets); a trailing '/' stays in.
    bool openTag(std::string& tag) {
        skipSpace();
        if (!consume("<")) return false;
        const size_t end = text_.find('>', at_);
        if (end == std::string_view::npos) return false;
        tag = std::string(text_.substr(at_, end - at_));
        at_ = end + 1;
        return true;
    }

    // The text up to "</name>", entities decoded.
    bool textUntilClose(const std::string& name, std::string& out) {
        const std::string close = "</" + name + ">";
        const size_t end = text_.find(close, at_);
        if (end == std::string_view::npos) return false;
        // The cursor stays at the body until the whole text is accepted; whitespace in the body is
        // kept.
        const std::string_view raw = text_.substr(at_, end - at_);
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '<') return false;
            if (raw[i] != '&') {
                out.push_back(raw[i]);
                continue;
            }
            static const std::pair<std::string_view, char> entities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool known = false;
            for (auto [entity, character] : entities) {
                if (raw.substr(i, entity.size()) == entity) {
                    out.push_back(character);
                    // The loop's own ++i steps over the entity's last character. Decoded output is
                    // not scanned again, so "&amp;lt;" becomes "&lt;" and not a bracket.
                    i += entity.size() - 1;
                    known = true;
                    break;
                }
            }
            // Any other use of an ampersand is refused, including numeric references such as
            // "&#38;".
            if (!known) return false;
        }
        at_ = end + close.size();
        return true;
    }

    bool parseValue(PlistValue& value) {
        const size_t start = at_;
        std::string tag;
        if (!openTag(tag) || tag.empty() || tag[0] == '/') {
            at_ = start;
            return refuse("a value was expected");
        }
        if (tag == "true/" || tag == "false/") {
            value.kind = PlistValue::Kind::boolean;
            value.boolean = tag == "true/";
            return true;
        }
        if (tag == "array/" || tag == "dict/") {
            value.kind = tag == "array/" ? PlistValue::Kind::array : PlistValue::Kind::dict;
            return true;
        }
        if (tag == "array") return parseArray(value);
        if (tag == "dict") return parseDict(value);
        std::string body;
        if (tag == "string/") {
            // The string stays empty, as value comes in default-constructed.
            value.kind = PlistValue::Kind::string;
            return true;
        }
        if (!textUntilClose(tag, body)) {
            at_ = start;
            return refuse("<" + tag + "> is not closed, or holds markup");
        }
        if (tag == "string" || tag == "date" || tag == "data") {
            value.kind = tag == "string" ? PlistValue::Kind::string
                         : tag == "date" ? PlistValue::Kind::date
                                         : PlistValue::Kind::data;
            value.string = std::move(body);
            return true;
        }
        char* end = nullptr;
        if (tag == "integer") {
            value.kind = PlistValue::Kind::integer;
            value.integer = std::strtoll(body.c_str(), &end, 10);
        } else if (tag == "real") {
            value.kind = PlistValue::Kind::real;
            value.real = std::strtod(body.c_str(), &end);
        } else {
            at_ = start;
            return refuse("unknown element <" + tag + ">");
        }
        // strtoll and strtod stop at the first character they cannot use, so "12x" leaves end at
        // the x and is refused. The empty body needs its own test: there end already points at the
        // terminator and would look like a full match.
        if (body.empty() || *end != '\0') {
            at_ = start;
            return refuse("<" + tag + "> does not hold a number");
        }
        return true;
    }

    bool parseArray(PlistValue& value) {
        value.kind = PlistValue::Kind::array;
        for (;;) {
            skipSpace();
            if (consume("</array>")) return true;
            PlistValue element;
            // A missing end tag surfaces here: at the end of the text, or at another element's end
            // tag, parseValue finds no value and refuses.
            if (!parseValue(element)) return false;
            value.array.push_back(std::move(element));
        }
    }

    bool parseDict(PlistValue& value) {
        value.kind = PlistValue::Kind::dict;
        for (;;) {
            skipSpace();
            if (consume("</dict>")) return true;
            std::string tag, key;
            if (!openTag(tag) || tag != "key" || !textUntilClose("key", key)) return refuse("a <key> was expected");
            PlistValue element;
            if (!parseValue(element)) return false;
            // Duplicate keys are all stored; PlistValue::find then returns the first.
            value.dict.push_back({std::move(key), std::move(element)});
        }
    }

    // A view, so the caller's text must outlive the parser; the parsed values hold their own
    // copies.
    std::string_view text_;
    std::string* error_;
    size_t at_ = 0;
};

}  // namespace

const PlistValue* PlistValue::find(std::string_view key) const {
    // The result points into this value's dict and lasts only as long as that entry does. A value
    // without entries, such as a string the parser read, gives null.
    for (const PlistEntry& entry : dict)
        if (entry.key == key) return &entry.value;
    return nullptr;
}

const std::string* PlistValue::findString(std::string_view key) const {
    const PlistValue* value = find(key);
    // The kind is tested because dates and data keep their text in the same field.
    return value && value->kind == Kind::string ? &value->string : nullptr;
}

std::optional<PlistValue> parsePlist(std::string_view text, std::string* error) {
    // Parser::refuse writes only into an empty string, so a message left from an earlier call
    // would block the new one.
    if (error) error->clear();
    return Parser(text, error).document();
}

}  // namespace host
