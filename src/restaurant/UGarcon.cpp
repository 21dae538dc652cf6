/*
 * Asks for a waiter in a single list and hands the ID to the order entry through gGarcomEscolhido.
 * FormActivate fills the list and puts both FChave and gGarcomEscolhido back to 0, in the
 * constructor and again at each show. Picking an entry changes only FChave; Enter, caught by the
 * event filter, copies it to the global, ticks CheckBox2 if the order entry exists, and accepts.
 */
#include "UGarcon.h"

#include "ConsultaBanco.h"
#include "Globais.h"
#include "UAdicionaItem.h"
#include "EntradaQt.h"
#include "GlobalDaTela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrmGarcon::TFrmGarcon(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmGarcon"));
    setWindowTitle(QStringLiteral("Selecione um Garçon"));
    setFixedSize(396, 66);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    edtGarcom = new QComboBox(this);
    edtGarcom->setObjectName(QStringLiteral("edtGarcom"));
    edtGarcom->installEventFilter(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 4, 8, 4);
    l->addWidget(new QLabel(QStringLiteral("Garçon"), this));
    l->addWidget(edtGarcom);
    Liga(edtGarcom, &QComboBox::activated, this, [this](int Indice) { FChave = edtGarcom->itemData(Indice).toInt(); });
    const TGlobalDaTela<TFrmGarcon> global(FrmGarcon, this);
    FormActivate();
}

TFrmGarcon::~TFrmGarcon()
{
    if (FrmGarcon == this)
        FrmGarcon = nullptr;
}

void TFrmGarcon::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    FormActivate();
} catch (...) {
    FalhaNaEntrada();
}

void TFrmGarcon::FormActivate()
{
    edtGarcom->clear();
    QSqlQuery q(ConsultaBanco::Balcao());
    ConsultaBanco::Executa(q, QStringLiteral("select ID, NOME, APELIDO AS VULGO from TBVENDEDORES order by NOME"));
    while (q.next())
        edtGarcom->addItem(ConsultaBanco::Texto(q.value(2)), q.value(0).toInt());
    FChave = 0;
    // addItem makes the first seller current in an empty list, so the choice is set after filling.
    // Without a seller of ID 0 findData gives -1 and the box shows none; setCurrentIndex does not
    // emit activated, so FChave stays 0.
    edtGarcom->setCurrentIndex(edtGarcom->findData(0));
    edtGarcom->setFocus();
    gGarcomEscolhido = 0;
}

bool TFrmGarcon::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Objeto == edtGarcom && Evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(Evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            edtGarcomEnter();
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}

void TFrmGarcon::edtGarcomEnter()
{
    // The key goes out before the tick, so whatever reacts to CheckBox2 already finds it; with
    // nothing picked it is 0.
    gGarcomEscolhido = FChave;
    if (FrmAdicionaItem)
        FrmAdicionaItem->CheckBox2->setChecked(true);
    accept();
}
