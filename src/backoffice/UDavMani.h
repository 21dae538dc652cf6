#pragma once

#include <QDialog>

// The picker of compounded-formula DAVs, which hands each choice to FCaixa->CarregaDAVMANI. So far it
// shows nothing and closes.
class TF_DavMani : public QDialog {
    Q_OBJECT
public:
    explicit TF_DavMani(QWidget* Parent = nullptr);
};
