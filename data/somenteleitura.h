#pragma once
// Read-only look for browsing: a loaded record is shown in boxes with normal text
// that cannot be changed, instead of greyed-out disabled boxes that are hard to read.
class QWidget;

namespace rh {

// One input control: text boxes, memos and date boxes become read-only; drop-downs,
// check boxes and radio buttons keep their look but ignore mouse and typing (Tab
// still moves through them).
void defineSomenteLeitura(QWidget *w, bool somenteLeitura);
bool somenteLeitura(const QWidget *w);

// Every input control inside `painel`; its push and tool buttons (which start
// actions) are disabled while read-only and enabled again afterwards.
void defineSomenteLeituraPainel(QWidget *painel, bool somenteLeitura);

} // namespace rh
