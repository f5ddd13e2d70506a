// Random local record lines in the form the decoder writes them, for a format's two item
// layouts: the group's blank body (built here on its own, from the local layout) with
// random values put in at the places of the items, occurrence by occurrence. Shared by the
// round-trip test and the codec benchmark.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/charset.h"
#include "conversion/format_master.h"
#include "conversion/local_record.h"

namespace generated {

// Double-byte CP932 characters that survive every two-byte character set both ways: the
// symbols of JIS row 1, hiragana, katakana and the kanji rows 16-46.
inline std::vector<std::string> safe_double_byte_characters() {
    std::vector<std::string> out;
    auto add_row = [&](int row, int first, int last) {
        for (int cell = first; cell <= last; ++cell) {
            std::string jis{static_cast<char>(row), static_cast<char>(cell)};
            std::string sjis = conversion::JIS_TO_SJIS(jis);
            if (sjis == "\x81\x40") continue;  // the full-width blank pads, it is no text
            if (conversion::CHARSET_CONVERT_16BIT(conversion::CHARSET_CONVERT_16BIT(sjis, "MU"),
                                                  "UM") != sjis) {
                continue;
            }
            out.push_back(sjis);
        }
    };
    add_row(0x21, 0x21, 0x7E);
    add_row(0x24, 0x21, 0x73);
    add_row(0x25, 0x21, 0x76);
    for (int row = 0x30; row <= 0x4E; ++row) add_row(row, 0x21, 0x7E);
    return out;
}

// A local layout joined with the CII layout, ready to generate lines.
class LineGenerator {
  public:
    // key: the 39-byte key of every line.
    LineGenerator(const conversion::ItemTable& cii, const conversion::ItemTable& local,
                  std::string key)
        : cii_(cii), local_(local), key_(std::move(key)), kanji_(safe_double_byte_characters()) {
        build_template();
    }

    // The blank body of the group's layout (what a message without values decodes to).
    const std::string& template_body() const { return template_; }
    const std::string& key() const { return key_; }

    // Local rows (項目通番) that get a value in every line, whatever the fill chance.
    std::vector<std::int32_t> always_filled;

    // One line: the key and a body with values. `fill` is the chance that an item holds a
    // value, `empty_occurrence` the chance that a group occurrence holds none.
    template <typename Rng>
    std::string line(Rng& rng, double fill, double empty_occurrence) {
        body_ = template_;
        rng_fill_ = fill;
        rng_empty_ = empty_occurrence;
        std::vector<conversion::GroupOccurrence> path;
        fill_level(rng, 1, 0, path);
        return key_ + body_;
    }

  private:
    // ---- The blank body -------------------------------------------------------------------

    static std::int64_t position_of(const conversion::FORMAT_ITEM_REC& r) {
        std::int64_t p = 0;
        for (char c : r.項目位置) {
            if (c < '0' || c > '9') break;
            p = p * 10 + (c - '0');
        }
        return p;
    }

    static std::string zeros(const conversion::FORMAT_ITEM_REC& r) {
        std::string s(static_cast<std::size_t>(r.長さ - r.小数部長さ), '0');
        if (r.小数部長さ != 0) {
            s.push_back('.');
            s.append(static_cast<std::size_t>(r.小数部長さ), '0');
        }
        return s;
    }

    static std::string full_width_blanks(std::int64_t length) {
        std::string s;
        for (std::int64_t i = 0; i < length / 2; ++i) s += "\x81\x40";
        if (length % 2 != 0) s += ' ';
        return s;
    }

    void put(std::string& line, std::int64_t pos, std::string_view value) {
        std::size_t from = static_cast<std::size_t>(pos - 1);
        if (line.size() < from + value.size()) line.resize(from + value.size(), ' ');
        line.replace(from, value.size(), value);
    }

    // The decoder's blank body: zeros for numbers and dates, full-width blanks for two-byte
    // text, blanks elsewhere; members of a group filled in every occurrence of their own
    // group, but only in the first occurrence of the groups around it.
    void build_template() {
        std::int64_t length = 0;
        for (std::int32_t i = 1; i <= local_.count(); ++i) {
            const auto& r = local_(i);
            if (r.レベル番号 != 0) continue;
            length = std::max(length, position_of(r) + r.長さ - 1);
            if (r.is_group()) length = std::max(length, position_of(r) + r.繰返し数 * r.長さ - 1);
        }
        template_.assign(static_cast<std::size_t>(length), ' ');
        std::vector<std::int64_t> rep(64, 0), stride(64, 0);
        for (std::int32_t i = 1; i <= local_.count(); ++i) {
            const auto& r = local_(i);
            std::size_t level = static_cast<std::size_t>(r.レベル番号);
            if (r.is_group()) {
                rep[level + 1] = r.繰返し数;
                stride[level + 1] = r.長さ;
                continue;
            }
            std::string value;
            if (r.属性 == "9" || r.属性 == "N" || r.属性 == "Y") value = zeros(r);
            if (r.属性 == "K") value = full_width_blanks(r.長さ);
            if (value.empty()) continue;
            std::int64_t times = level == 0 ? 1 : std::max<std::int64_t>(rep[level], 1);
            for (std::int64_t k = 0; k < times; ++k) {
                put(template_, position_of(r) + (level == 0 ? 0 : stride[level] * k), value);
            }
        }
    }

    // ---- Values -----------------------------------------------------------------------------

    const conversion::FORMAT_ITEM_REC* cii_row_of(const conversion::FORMAT_ITEM_REC& l) const {
        for (std::int32_t i = 1; i <= cii_.count(); ++i) {
            if (cii_(i).項目通番 == l.対応項目通番) return &cii_(i);
        }
        return nullptr;
    }

    template <typename Rng>
    static std::int64_t uniform(Rng& rng, std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    }

    template <typename Rng>
    std::string digits(Rng& rng, std::int64_t count) {
        std::string s;
        for (std::int64_t i = 0; i < count; ++i) s += static_cast<char>('0' + uniform(rng, 0, 9));
        return s;
    }

    // A number other than 0 in the local shape: its digits zero-filled to the field, a
    // negative one with its sign taking the first place of the field.
    template <typename Rng>
    std::string number(Rng& rng, const conversion::FORMAT_ITEM_REC& l) {
        const bool negative = l.長さ - l.小数部長さ >= 2 && uniform(rng, 0, 4) == 0;
        const std::int64_t width = l.長さ - (negative ? 1 : 0);
        std::string d;
        do {
            d = digits(rng, uniform(rng, 1, width));
        } while (d.find_first_not_of('0') == std::string::npos);
        d.insert(0, static_cast<std::size_t>(width) - d.size(), '0');
        const std::size_t whole = d.size() - static_cast<std::size_t>(l.小数部長さ);
        std::string text(negative ? "-" : "");
        text.append(d, 0, whole);
        if (l.小数部長さ != 0) {
            text.push_back('.');
            text.append(d, whole, std::string::npos);
        }
        return text;
    }

    // One-byte text: ASCII, half-width katakana and double-byte characters, neither
    // beginning nor ending with a blank, filled with blanks to the field.
    template <typename Rng>
    std::string one_byte_text(Rng& rng, std::int64_t width) {
        std::int64_t target = uniform(rng, 1, width);
        std::string s;
        while (static_cast<std::int64_t>(s.size()) < target) {
            std::int64_t kind = uniform(rng, 0, 9);
            if (kind < 5) {
                s += static_cast<char>(uniform(rng, 0x21, 0x7E));
            } else if (kind < 7) {
                s += static_cast<char>(uniform(rng, 0xA1, 0xDF));
            } else if (kind < 8 && !s.empty()) {
                s += ' ';
            } else if (static_cast<std::int64_t>(s.size()) + 2 <= target) {
                s += kanji_[static_cast<std::size_t>(uniform(rng, 0, kanji_.size() - 1))];
            }
        }
        while (!s.empty() && s.back() == ' ') s.pop_back();
        if (s.empty()) s.assign(1, 'X');
        s.resize(static_cast<std::size_t>(width), ' ');
        return s;
    }

    // Two-byte text: double-byte characters filled with full-width blanks to the field.
    template <typename Rng>
    std::string two_byte_text(Rng& rng, std::int64_t width) {
        std::int64_t count = uniform(rng, 1, std::max<std::int64_t>(width / 2, 1));
        std::string s;
        for (std::int64_t i = 0; i < count && static_cast<std::int64_t>(s.size()) + 2 <= width;
             ++i) {
            s += kanji_[static_cast<std::size_t>(uniform(rng, 0, kanji_.size() - 1))];
        }
        while (static_cast<std::int64_t>(s.size()) + 2 <= width) s += "\x81\x40";
        if (static_cast<std::int64_t>(s.size()) < width) s += ' ';
        return s;
    }

    // A date of the local width; a CII "Y" item never gets 20000000, which means no date.
    template <typename Rng>
    std::string date(Rng& rng, const conversion::FORMAT_ITEM_REC& e,
                     const conversion::FORMAT_ITEM_REC& l) {
        std::string d;
        do {
            d = std::to_string(uniform(rng, 1950, 2049)) + digits(rng, 4);
            if (l.長さ == 6) d = d.substr(2);
        } while (e.属性 == "Y" && d == "20000000");
        return d;
    }

    // The local text of a value for the pair of attributes, or "" to leave the blank body.
    template <typename Rng>
    std::string value(Rng& rng, const conversion::FORMAT_ITEM_REC& e,
                      const conversion::FORMAT_ITEM_REC& l) {
        const std::string pair = e.属性 + l.属性;
        bool numeric_pair = pair == "99" || pair == "9N" || pair == "N9" || pair == "NN";
        if (numeric_pair && e.長さ == l.長さ && e.小数部長さ == l.小数部長さ) return number(rng, l);
        bool date_pair = pair == "YY" || pair == "Y9" || pair == "9Y";
        if (date_pair && (l.長さ == 8 || (l.長さ == 6 && e.長さ >= 6))) return date(rng, e, l);
        if (pair == "XX" && e.長さ >= l.長さ) return one_byte_text(rng, l.長さ);
        if (pair == "KK" && e.長さ >= l.長さ) return two_byte_text(rng, l.長さ);
        return "";  // "B" and other pairs decode to the blank body
    }

    template <typename Rng>
    bool chance(Rng& rng, double p) {
        return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p;
    }

    // Fills the rows of one level from row i on, in the occurrence `path` of the groups
    // around them; answers the row after them.
    template <typename Rng>
    std::int32_t fill_level(Rng& rng, std::int32_t i, std::int32_t level,
                            std::vector<conversion::GroupOccurrence>& path) {
        while (i <= local_.count() && local_(i).レベル番号 >= level) {
            const auto& r = local_(i);
            if (!r.is_group()) {
                const auto* e = cii_row_of(r);
                const bool always = std::find(always_filled.begin(), always_filled.end(),
                                              r.項目通番) != always_filled.end();
                if (e && (chance(rng, rng_fill_) || always)) {
                    std::string v = value(rng, *e, r);
                    if (!v.empty())
                        put(body_, conversion::local_item_position(position_of(r), path), v);
                }
                ++i;
                continue;
            }
            std::int32_t after = i + 1;
            while (after <= local_.count() && local_(after).レベル番号 > level) ++after;
            for (std::int32_t k = 1; k <= r.repeat(); ++k) {
                if (chance(rng, rng_empty_)) continue;
                path.push_back({k, r.長さ});
                fill_level(rng, i + 1, level + 1, path);
                path.pop_back();
            }
            i = after;
        }
        return i;
    }

    const conversion::ItemTable& cii_;
    const conversion::ItemTable& local_;
    std::string key_;
    std::vector<std::string> kanji_;
    std::string template_;
    std::string body_;
    double rng_fill_ = 0.5, rng_empty_ = 0.3;
};

}  // namespace generated
