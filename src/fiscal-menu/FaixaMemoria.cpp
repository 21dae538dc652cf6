/*
 * Reports fiscal printer failures and provides a dialog that asks for either a date period or a
 * numeric range. FalhaImpressora logs an error with the last printer command and reply and returns
 * the text that MostraFalhaImpressora shows. In the dialog, the radio group decides which of the
 * two panels is enabled, and PorPeriodo reads the choice back from it. The button and F12 both end
 * in Confirma.
 */
#include "FaixaMemoria.h"

#include "Caminhos.h"
#include "Dialogs.h"
#include "JanelaVenda.h"
#include "UConfigConexao.h"
#include "EntradaQt.h"
#include "Exception.h"
#include "UDataModule.h"
#include "ZIVoECF.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

const QString MensagemFalhaImpressora =
    QStringLiteral("Impressora Bloqueada ou Desligada  ou  Sem Papel  ou Fora de Linha!\r"
                   "Caso a Impressora esteja ligada, com Papel e Em Linha\r"
                   "Verifique se os cabos  estão  devidamente  conectados.");

void MostraFalhaImpressora()
{
    Dialogs::Informacao(MensagemFalhaImpressora);
}

namespace {
Q_LOGGING_CATEGORY(lcMenuFiscal, "pdv.menufiscal")
}  // namespace

QString FalhaImpressora(const QString& Titulo, const std::exception& Erro)
{
    // Exception carries its text as a QString in Message(); any other exception has only what(),
    // read here as UTF-8.
    const auto* excecao = dynamic_cast<const Exception*>(&Erro);
    const QString causa = excecao ? excecao->Message() : QString::fromUtf8(Erro.what());
    QByteArray comando, resposta;
    // An error can be reported before the data module or the printer object exists; the command
    // and reply are then logged empty.
    if (FDataModule && FDataModule->ZIVoECF) {
        comando = TZIVoECFClass::TraduzLog(FDataModule->ZIVoECF->ComandoEnviado());
        resposta = TZIVoECFClass::TraduzLog(FDataModule->ZIVoECF->RespostaComando());
    }
    qCWarning(lcMenuFiscal).noquote() << Titulo << "Causa:" << causa << "| comando:" << QString::fromLatin1(comando)
                                      << "| resposta:" << QString::fromLatin1(resposta);
    // These three error types replace the caller's title with the general advice on power, paper
    // and cables. A timeout thus shows that advice, a CR and the cause, while any other error
    // shows Titulo, a CR and the cause.
    const bool semResposta = dynamic_cast<const EZIVoECFTimeOut*>(&Erro) ||
                             dynamic_cast<const EZIVoECFSemPapel*>(&Erro) ||
                             dynamic_cast<const EZIVoECFNaoInicializado*>(&Erro);
    return (semResposta ? MensagemFalhaImpressora : Titulo) + u'\r' + causa;
}

void MostraFalhaImpressora(const QString& Titulo, const std::exception& Erro)
{
    Dialogs::Informacao(FalhaImpressora(Titulo, Erro));
}

TFFaixaMemoria::TFFaixaMemoria(const QString& Unidade, const QString& Faixa, const QString& Mascara, QWidget* Parent)
    : QDialog(Parent)
{
    // The order of the items matters: PorPeriodo takes index 0 as the date period, and Faixa, the
    // caller's label for the range, is index 1.
    RadioGroup2 = new TRadioGroup(QString(), {QStringLiteral("Período de Data"), Faixa}, 1, this);
    RadioGroup2->SetItemIndex(0);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    panPeriodo = new QWidget(this);
    panPeriodo->setObjectName(QStringLiteral("panPeriodo"));
    mkeDataIni = new QLineEdit(panPeriodo);
    mkeDataFim = new QLineEdit(panPeriodo);
    for (QLineEdit* e : {mkeDataIni, mkeDataFim})
        e->setInputMask(Mascara);
    auto* gp = new QGridLayout(panPeriodo);
    gp->addWidget(new QLabel(QStringLiteral("Data Inicial:"), panPeriodo), 0, 0);
    gp->addWidget(mkeDataIni, 0, 1);
    gp->addWidget(new QLabel(QStringLiteral("Data Final:"), panPeriodo), 1, 0);
    gp->addWidget(mkeDataFim, 1, 1);

    panFaixa = new QWidget(this);
    editInicio = new QLineEdit(panFaixa);
    editFim = new QLineEdit(panFaixa);
    // Up to ten digits and nothing else, though the field may stay empty. Ten digits can exceed a
    // 32-bit int (9999999999 against 2147483647), so whoever converts the text needs a wider type.
    for (QLineEdit* e : {editInicio, editFim}) {
        e->setMaxLength(10);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), e));
    }
    auto* gf = new QGridLayout(panFaixa);
    gf->addWidget(new QLabel(QStringLiteral("Primeiro:"), panFaixa), 0, 0);
    gf->addWidget(editInicio, 0, 1);
    gf->addWidget(new QLabel(QStringLiteral("Último:"), panFaixa), 1, 0);
    gf->addWidget(editFim, 1, 1);
    // Index 0 was selected before Click is connected below, so the matching initial state is set
    // by hand.
    panFaixa->setEnabled(false);
    Liga(RadioGroup2, &TRadioGroup::Click, this, &TFFaixaMemoria::RadioGroup2Click);

    btnConfirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    btnCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    Liga(btnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);

    // An empty area across the top of the dialog, given a layout without margins so that widgets
    // added to it line up with the rest.
    FCorpo = new QWidget(this);
    new QVBoxLayout(FCorpo);
    FCorpo->layout()->setContentsMargins(0, 0, 0, 0);
    auto* g = new QGridLayout(this);
    g->addWidget(FCorpo, 0, 0, 1, 2);
    g->addWidget(RadioGroup2, 1, 0, 1, 2);
    g->addWidget(panPeriodo, 2, 0);
    g->addWidget(panFaixa, 2, 1);
    g->addWidget(btnConfirma, 3, 0);
    g->addWidget(btnCancela, 3, 1);

    // Unidade serves as the base name of the background picture. The pictures are optional: each
    // is used only if its file exists.
    const QString fundo =
        CaminhoLocal(QStringLiteral("imgLayout\\Telas\\paf\\internas\\") + Unidade + QStringLiteral(".jpg"));
    const QString icone = CaminhoLocal(QStringLiteral("imgLayout\\Telas\\icons\\iconMenuFiscal.png"));
    if (QFileInfo::exists(fundo)) {
        auto* imagem = new QLabel(this);
        imagem->setPixmap(QPixmap(fundo));
        // Created after the controls, the picture would otherwise be drawn over them.
        imagem->lower();
    }
    if (QFileInfo::exists(icone))
        setWindowIcon(QIcon(icone));
    const QString esc = CaminhoLocal(QStringLiteral("imgLayout\\Telas\\icons\\Esc_cancela.png"));
    const QString f12 = CaminhoLocal(QStringLiteral("imgLayout\\Telas\\icons\\F12_confirma.png"));
    if (QFileInfo::exists(esc))
        btnCancela->setIcon(QIcon(esc));
    if (QFileInfo::exists(f12))
        btnConfirma->setIcon(QIcon(f12));
}

bool TFFaixaMemoria::PorPeriodo() const
{
    return RadioGroup2->ItemIndex() == 0;
}

void TFFaixaMemoria::RadioGroup2Click()
{
    // Exactly one panel is enabled at a time; the text typed in the other is kept.
    panPeriodo->setEnabled(PorPeriodo());
    panFaixa->setEnabled(!PorPeriodo());
}

// The function-level try keeps exceptions from escaping into Qt's event dispatch, which does not
// support them.
void TFFaixaMemoria::keyPressEvent(QKeyEvent* Evento)
try {
    switch (Evento->key()) {
    case Qt::Key_F12:
        Confirma();
        return;
    // Enter moves to the next field, as Tab does, and returns before QDialog could press its
    // default button.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    default:
        // QDialog handles the other keys, including Esc, which rejects the dialog.
        QDialog::keyPressEvent(Evento);
    }
} catch (...) {
    FalhaNaEntrada();
}

void TFFaixaMemoria::changeEvent(QEvent* Evento)
try {
    QDialog::changeEvent(Evento);
    // ActivationChange arrives both when the window gains and when it loses activation;
    // isActiveWindow keeps only the gain, so the colour is applied again each time the dialog
    // comes to the front while FPintaCor is set.
    if (FPintaCor && Evento->type() == QEvent::ActivationChange && isActiveWindow())
        JanelaVenda::AplicaCorJanelasInternas(*this);
} catch (...) {
    FalhaNaEntrada();
}
