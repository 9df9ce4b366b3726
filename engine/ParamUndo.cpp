#include "engine/ParamUndo.h"

namespace vantic
{
ParamUndo::Step::Step (ParamUndo& ownerIn, std::vector<Change> changesIn)
    : owner (ownerIn), changes (std::move (changesIn))
{
}

void ParamUndo::Step::apply (bool toAfter)
{
    const auto wasApplying = owner.applying;
    owner.applying = true;
    const juce::ScopeGuard restore { [&] { owner.applying = wasApplying; } };

    for (const auto& c : changes)
    {
        auto* p = owner.params[(size_t) c.index];
        p->beginChangeGesture();
        p->setValueNotifyingHost (toAfter ? c.after : c.before);
        p->endChangeGesture();
    }
}

bool ParamUndo::Step::perform()
{
    // The undo manager performs a step as it stores it; the values are already there.
    if (firstPerform)
    {
        firstPerform = false;
        return true;
    }
    apply (true);
    return true;
}

bool ParamUndo::Step::undo()
{
    apply (false);
    return true;
}

int ParamUndo::Step::getSizeInUnits()
{
    return 12 * (int) changes.size() + 16;
}

ParamUndo::ParamUndo (juce::AudioProcessor& p, juce::AudioProcessorParameter* excluded)
    : processor (p), alive (std::make_shared<std::atomic<bool>> (true))
{
    for (auto* param : processor.getParameters())
    {
        if (param == excluded)
            continue;
        params.push_back (param);
        param->addListener (this);
    }
}

ParamUndo::~ParamUndo()
{
    alive->store (false);
    for (auto* param : params)
        param->removeListener (this);
    alive.reset();
}

void ParamUndo::parameterGestureChanged (int, bool gestureIsStarting)
{
    // Gestures on other threads are not recorded; the thread is checked
    // first, so that they never read the message thread's own members.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || ! mm->isThisTheMessageThread())
        return;

    if (applying)
        return;

    if (gestureIsStarting)
    {
        if (depth++ == 0 && ! pending)
        {
            snapshot.resize (params.size());
            for (size_t i = 0; i < params.size(); ++i)
                snapshot[i] = params[i]->getValue();
        }
        return;
    }

    if (depth == 0)
        return;

    if (--depth == 0)
    {
        if (! pending)
        {
            pending = true;
            postCommit();
        }
        else if (! commitInFlight)
        {
            // The commit posted for this group arrived while a gesture was
            // still open and did nothing; post a fresh one so the group is
            // neither merged into a later one nor left unrecorded.
            postCommit();
        }
    }
}

void ParamUndo::postCommit()
{
    commitInFlight = true;
    juce::MessageManager::callAsync ([this, flag = alive]
    {
        if (flag->load())
        {
            commitInFlight = false;
            commitNow();
        }
    });
}

void ParamUndo::commitNow()
{
    if (! pending || depth > 0)
        return;

    pending = false;

    if (clearRequest.exchange (false))
    {
        snapshot.clear();
        undoManager.clearUndoHistory();
        return;
    }

    std::vector<Change> changes;
    if (! snapshot.empty() && snapshot.size() == params.size())
    {
        for (size_t i = 0; i < params.size(); ++i)
        {
            const auto now = params[i]->getValue();
            if (std::abs (now - snapshot[i]) > 1.0e-6f)
                changes.push_back ({ (int) i, snapshot[i], now });
        }
    }
    snapshot.clear();

    if (! changes.empty())
    {
        undoManager.beginNewTransaction();
        undoManager.perform (new Step (*this, std::move (changes)));
    }
}

void ParamUndo::takeClearRequest()
{
    if (clearRequest.exchange (false))
    {
        depth = 0;
        pending = false;
        snapshot.clear();
        undoManager.clearUndoHistory();
    }
}

bool ParamUndo::undoStep()
{
    takeClearRequest();
    commitNow();
    return undoManager.undo();
}

bool ParamUndo::redoStep()
{
    takeClearRequest();
    commitNow();
    return undoManager.redo();
}
} // namespace vantic
