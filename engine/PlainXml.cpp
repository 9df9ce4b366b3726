/*
 * Walks an XML text once from front to back and refuses it at the first construct outside a small
 * subset. isPlainXml keeps the position and the nesting depth; the skip and read helpers take the
 * position by reference, move it past one construct and report failure, while the startsWith pair
 * work on a copy. Nesting is only counted, so a deep text costs no stack here. No tree is built
 * and closing names are not compared with opening ones, so acceptance does not mean well-formed
 * XML.
 */
#include "engine/PlainXml.h"

namespace vantic
{
namespace
{
using Chars = juce::String::CharPointerType;

bool isSpace (juce::juce_wchar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameChar (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || c == '_' || c == '-' || c == ':' || c == '.';
}

// Stays within the text, because the closing zero differs from each character of the literal and
// ends the loop.
bool startsWith (Chars p, const char* literal)
{
    for (; *literal != 0; ++literal, ++p)
        if (*p != (juce::juce_wchar) (unsigned char) *literal)
            return false;
    return true;
}

// Only the text is lowered, so the literal must be given in lower case.
bool startsWithIgnoreCase (Chars p, const char* literal)
{
    for (; *literal != 0; ++literal, ++p)
        if (juce::CharacterFunctions::toLowerCase (*p) != (juce::juce_wchar) (unsigned char) *literal)
            return false;
    return true;
}

// Moves p past the next occurrence of the terminator; false when there is none.
bool skipPast (Chars& p, const char* terminator)
{
    const auto at = p.indexOf (juce::CharPointer_ASCII (terminator));
    if (at < 0)
        return false;
    p += at + (int) std::strlen (terminator);
    return true;
}

// p is at '&': moves it past a named or numeric character reference.
bool skipReference (Chars& p)
{
    ++p;
    for (auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
    {
        if (startsWithIgnoreCase (p, name))
        {
            p += (int) std::strlen (name);
            return true;
        }
    }

    if (*p != '#')
        return false;
    ++p;

    const bool hex = *p == 'x' || *p == 'X';
    if (hex)
        ++p;

    // Counts digits without working out the value: #x41; has two and passes, while nine hex digits
    // or none are refused.
    int digits = 0;
    while (hex ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0 : (*p >= '0' && *p <= '9'))
    {
        ++p;
        ++digits;
    }
    if (digits == 0 || digits > (hex ? 8 : 10) || *p != ';')
        return false;
    ++p;
    return true;
}

// p is just past an element's name: reads its attributes up to "/>" or ">".
// Returns 1 for an element left open, 0 for an empty one, -1 when refused.
int readTagRest (Chars& p)
{
    for (;;)
    {
        while (isSpace (*p))
            ++p;

        if (*p == '/' && p[1] == '>')
        {
            p += 2;
            return 0;
        }
        if (*p == '>')
        {
            ++p;
            return 1;
        }
        if (! isNameChar (*p))
            return -1;

        while (isNameChar (*p))
            ++p;
        while (isSpace (*p))
            ++p;
        if (*p != '=')
            return -1;
        ++p;
        while (isSpace (*p))
            ++p;

        const auto quote = *p;
        if (quote != '"' && quote != '\'')
            return -1;
        ++p;
        while (*p != quote)
        {
            // The end of the text is not a quote, so an unclosed value is caught here before p
            // could step beyond it.
            if (p.isEmpty())
                return -1;
            if (*p == '&')
            {
                if (! skipReference (p))
                    return -1;
            }
            else
            {
                ++p;
            }
        }
        ++p;
    }
}
} // namespace

bool isPlainXml (const juce::String& text, int maxDepth)
{
    auto p = text.getCharPointer();
    int depth = 0;

    while (! p.isEmpty())
    {
        if (*p == '&')
        {
            if (! skipReference (p))
                return false;
            continue;
        }
        if (*p != '<')
        {
            ++p;
            continue;
        }

        // Each construct is skipped from where JUCE's parser resumes its search.
        if (startsWith (p, "<?"))
        {
            p += 2;
            if (! skipPast (p, "?>"))
                return false;
        }
        else if (startsWith (p, "<!--"))
        {
            // Stepping over all four characters first keeps the opening dashes from counting as
            // part of the terminator.
            p += 4;
            if (! skipPast (p, "-->"))
                return false;
        }
        else if (startsWith (p, "<![CDATA["))
        {
            p += 9;
            if (! skipPast (p, "]]>"))
                return false;
        }
        else if (p[1] == '/')
        {
            if (depth == 0 || ! skipPast (p, ">"))
                return false;
            --depth;
        }
        else if (isNameChar (p[1]))
        {
            // Raised before the test, so empty elements count too: with maxDepth 1, an empty
            // element inside the root makes 2 and is refused.
            if (++depth > maxDepth)
                return false;
            ++p;
            while (isNameChar (*p))
                ++p;
            const auto open = readTagRest (p);
            if (open < 0)
                return false;
            // An open element (1) keeps its level until its closing tag; an empty one (0) gives it
            // back at once.
            depth -= 1 - open;
        }
        else
        {
            // A document type declaration, or markup JUCE's writer never makes.
            return false;
        }
    }
    return true;
}
} // namespace vantic
