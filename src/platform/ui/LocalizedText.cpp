/*
 * Keeps a label's text in step with the world's translator: set stores the English and its context
 * and writes the label at once, and each update compares generation numbers, so translation runs
 * again only after a change.
 */
#include "platform/ui/LocalizedText.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/services/Translator.h"
#include "platform/ui/TextLabel.h"

namespace glyph {

LocalizedText& LocalizedText::set(TextLabel& label, std::string english, std::string context) {
    LocalizedText* l = label.node().getComponent<LocalizedText>();
    if (!l) {
        l = label.node().addComponent<LocalizedText>();
    }
    l->label_ = &label;
    l->english_ = std::move(english);
    l->context_ = std::move(context);
    l->refresh();
    return *l;
}

void LocalizedText::onUpdate() {
    const Translator* t = world().services().translator;
    if (t && t->generation() != generation_) {
        refresh();
    }
}

void LocalizedText::refresh() {
    // Null until set assigns it, so an enable before that has no label to write.
    if (!label_) {
        return;
    }
    Translator* t = world().services().translator;
    generation_ = t ? t->generation() : -1;
    label_->text = t ? t->translate(english_, context_) : english_;
}

} // namespace glyph
