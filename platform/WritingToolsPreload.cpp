/*
 * Builds the report from a fixed list of paths, in list order, without loading anything or looking
 * at the disk.
 */
#include "platform/WritingToolsPreload.h"

namespace tolvikplatform
{
juce::String preloadWritingTools()
{
    static const char* const frameworks[] = {
        "/System/Library/PrivateFrameworks/WritingToolsUI.framework/WritingToolsUI",
        "/System/Library/PrivateFrameworks/WritingTools.framework/WritingTools",
        "/System/Library/Frameworks/WritingTools.framework/WritingTools",
    };

    juce::StringArray entries;
    // Only the text after the last slash is kept: the first path gives "WritingToolsUI not found".
    for (auto* path : frameworks)
        entries.add (juce::String (path).fromLastOccurrenceOf ("/", false, false) + " not found");
    return entries.joinIntoString (", ");
}
} // namespace tolvikplatform
