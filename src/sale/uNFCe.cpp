#include "uNFCe.h"

#include "Globais.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFormNFCe::TFormNFCe(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FormNFCe"));
    setWindowTitle(QStringLiteral("NFCe"));
    lbCliente = new QLabel(this);
    lbCliente->setObjectName(QStringLiteral("lbCliente"));
    lbCPF_CNPJ = new QLabel(this);
    lbCPF_CNPJ->setObjectName(QStringLiteral("lbCPF_CNPJ"));
    lbEndereco = new QLabel(this);
    lbEndereco->setObjectName(QStringLiteral("lbEndereco"));
    eCodigo = new QLineEdit(this);
    eCodigo->setObjectName(QStringLiteral("eCodigo"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(eCodigo);
    l->addWidget(lbCliente);
    l->addWidget(lbCPF_CNPJ);
    l->addWidget(lbEndereco);
    FormNFCe = this;
}

TFormNFCe::~TFormNFCe()
{
    if (FormNFCe == this)
        FormNFCe = nullptr;
}
