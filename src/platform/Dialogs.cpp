#include "Dialogs.h"

#include "EntradaQt.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QFileDialog>
#include <QInputDialog>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace Dialogs {
namespace {
// Every message, input box and modal screen shown to the operator, one line each on the
// log (category pdv.dialogos): what the operator saw, for support and for driving the
// program from outside.
Q_LOGGING_CATEGORY(lcDialogos, "pdv.dialogos")

// Once a modal dialog is gone, the window the operator goes back to (the dialog below
// it, else the window that was active) takes the keyboard back. Under a window manager
// the keyboard does not always follow by itself: a window that closes itself soon after
// it showed leaves it with the manager, and the program's keys go nowhere.
class TVoltaTeclado {
public:
    TVoltaTeclado() : FAntes(QApplication::activeWindow()) {}
    ~TVoltaTeclado()
    {
        QWidget* alvo = QApplication::activeModalWidget();
        if (!alvo)
            alvo = FAntes;
        if (alvo && alvo->isVisible() && !alvo->isMinimized())
            alvo->activateWindow();
    }
    TVoltaTeclado(const TVoltaTeclado&) = delete;
    TVoltaTeclado& operator=(const TVoltaTeclado&) = delete;

private:
    QPointer<QWidget> FAntes;
};

class TRespondedorQt : public TRespondedor {
public:
    TResposta Mensagem(const TMensagem& M) override
    {
        const TVoltaTeclado volta;
        qCInfo(lcDialogos).noquote() << "mensagem:" << QString(M.Texto).replace(u'\n', u' ').replace(u'\r', u' ');
        QMessageBox caixa(QApplication::activeWindow());
        caixa.setWindowTitle(M.Titulo);
        caixa.setText(M.Texto);
        switch (M.Icone) {
        case icNenhum: caixa.setIcon(QMessageBox::NoIcon); break;
        case icInformacao: caixa.setIcon(QMessageBox::Information); break;
        case icAviso: caixa.setIcon(QMessageBox::Warning); break;
        case icErro: caixa.setIcon(QMessageBox::Critical); break;
        case icPergunta: caixa.setIcon(QMessageBox::Question); break;
        }
        struct TBotao {
            TResposta Resposta;
            const char16_t* Texto;
            QMessageBox::ButtonRole Papel;
        };
        QList<TBotao> botoes;
        const TBotao ok{mrOk, u"&OK", QMessageBox::AcceptRole}, cancel{mrCancel, u"&Cancelar", QMessageBox::RejectRole},
            sim{mrYes, u"&Sim", QMessageBox::YesRole}, nao{mrNo, u"&Não", QMessageBox::NoRole},
            anular{mrAbort, u"&Anular", QMessageBox::RejectRole}, repetir{mrRetry, u"&Repetir", QMessageBox::AcceptRole},
            ignorar{mrIgnore, u"&Ignorar", QMessageBox::AcceptRole};
        switch (M.Botoes) {
        case btOK: botoes = {ok}; break;
        case btOKCancel: botoes = {ok, cancel}; break;
        case btYesNo: botoes = {sim, nao}; break;
        case btYesNoCancel: botoes = {sim, nao, cancel}; break;
        case btAbortRetryIgnore: botoes = {anular, repetir, ignorar}; break;
        case btRetryCancel: botoes = {repetir, cancel}; break;
        }
        QList<QPushButton*> criados;
        for (const TBotao& b : botoes)
            criados.append(caixa.addButton(QString::fromUtf16(b.Texto), b.Papel));
        const int padrao = qBound(1, M.BotaoPadrao, int(criados.size())) - 1;
        caixa.setDefaultButton(criados[padrao]);
        // Esc: Cancel or No when there is one, else the single button.
        for (int i = int(botoes.size()) - 1; i >= 0; --i)
            if (botoes[i].Resposta == mrCancel || botoes[i].Resposta == mrNo || botoes.size() == 1) {
                caixa.setEscapeButton(criados[i]);
                break;
            }
        // Keys typed while it shows (a scanner's code and its Enter) are not its answer.
        const TGuardaResposta guarda(caixa);
        caixa.exec();
        const int escolhido = int(criados.indexOf(static_cast<QPushButton*>(caixa.clickedButton())));
        return escolhido < 0 ? mrCancel : botoes[escolhido].Resposta;
    }

    bool Entrada(const QString& Titulo, const QString& Prompt, QString& Valor) override
    {
        qCInfo(lcDialogos).noquote() << "entrada:" << Titulo << "|" << Prompt;
        const TVoltaTeclado volta;
        QInputDialog caixa(QApplication::activeWindow());
        caixa.setWindowTitle(Titulo);
        caixa.setLabelText(Prompt);
        caixa.setTextValue(Valor);
        caixa.setOkButtonText(QStringLiteral("&OK"));
        caixa.setCancelButtonText(QStringLiteral("&Cancelar"));
        if (caixa.exec() != QDialog::Accepted)
            return false;
        Valor = caixa.textValue();
        return true;
    }

    int Executa(QDialog& Form) override
    {
        qCInfo(lcDialogos).noquote() << "tela:" << Form.metaObject()->className();
        const TVoltaTeclado volta;
        return Form.exec();
    }

    bool EscolhePasta(const QString& Titulo, QString& Pasta) override
    {
        const TVoltaTeclado volta;
        const QString escolhida = QFileDialog::getExistingDirectory(QApplication::activeWindow(), Titulo, Pasta);
        if (escolhida.isEmpty())
            return false;
        Pasta = escolhida;
        return true;
    }
};

TRespondedorQt GQt;
TRespondedor* GRespondedor = &GQt;
}  // namespace

TGuardaResposta::TGuardaResposta(QWidget& Caixa, std::function<qint64()> Milissegundos)
    : FCaixa(&Caixa), FRelogio(std::move(Milissegundos))
{
    if (!FRelogio) {
        auto relogio = std::make_shared<QElapsedTimer>();
        relogio->start();
        FRelogio = [relogio] { return relogio->elapsed(); };
    }
    FUltima = FRelogio();
    qApp->installEventFilter(this);
}

TGuardaResposta::~TGuardaResposta()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TGuardaResposta::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    const QEvent::Type tipo = Evento->type();
    if ((tipo != QEvent::KeyPress && tipo != QEvent::ShortcutOverride) || !Objeto->isWidgetType())
        return false;
    // A key travels from the focused control up to its window: it is judged once, at its
    // first receiver.
    auto* w = static_cast<QWidget*>(Objeto);
    const QWidget* foco = QApplication::focusWidget();
    if (w->window() != FCaixa || !(foco && foco->window() == FCaixa ? w == foco : w == FCaixa))
        return false;
    const qint64 agora = FRelogio();
    const bool aposPausa = agora - FUltima >= PausaResposta;
    // The shortcut check comes before the key itself: a mnemonic of the box acts only
    // for a key that may answer.
    if (tipo == QEvent::ShortcutOverride) {
        if (aposPausa)
            return false;
        Evento->accept();
        return true;
    }
    FUltima = agora;
    if (aposPausa) {
        FEmRajada = false;
        return false;
    }
    ++FDescartadas;
    if (!FEmRajada)
        QApplication::beep();
    FEmRajada = true;
    const auto* tecla = static_cast<const QKeyEvent*>(Evento);
    const bool caractere = !tecla->text().isEmpty() && tecla->text().at(0).isPrint();
    qCInfo(lcDialogos).noquote() << "tecla descartada:"
                                 << (caractere ? QStringLiteral("caractere")
                                               : QKeySequence(tecla->keyCombination()).toString());
    return true;
} catch (...) {
    FalhaNaEntrada();
    return true;
}

TRespondedor* InstalaRespondedor(TRespondedor* Respondedor)
{
    TRespondedor* anterior = GRespondedor;
    GRespondedor = Respondedor ? Respondedor : &GQt;
    return anterior == &GQt ? nullptr : anterior;
}

TResposta Mensagem(const QString& Texto, const QString& Titulo, TIcone Icone, TBotoes Botoes, int BotaoPadrao)
{
    return GRespondedor->Mensagem(TMensagem{Texto, Titulo, Icone, Botoes, BotaoPadrao});
}

void Informacao(const QString& Texto) { Mensagem(Texto, TituloInformacao, icInformacao); }

void Erro(const QString& Texto) { Mensagem(Texto, TituloErro, icErro); }

void Aviso(const QString& Texto) { Mensagem(Texto, TituloAviso, icAviso); }

bool Pergunta(const QString& Texto, const QString& Titulo) { return Mensagem(Texto, Titulo, icPergunta, btYesNo) == mrYes; }

void MostraMensagem(const QString& Texto) { Mensagem(Texto, QString(), icNenhum); }

QString InputBox(const QString& Titulo, const QString& Prompt, const QString& Padrao)
{
    QString valor = Padrao;
    return GRespondedor->Entrada(Titulo, Prompt, valor) ? valor : Padrao;
}

bool InputQuery(const QString& Titulo, const QString& Prompt, QString& Valor)
{
    QString valor = Valor;
    if (!GRespondedor->Entrada(Titulo, Prompt, valor))
        return false;
    Valor = valor;
    return true;
}

int Executa(QDialog& Form) { return GRespondedor->Executa(Form); }

bool EscolhePasta(const QString& Titulo, QString& Pasta)
{
    QString pasta = Pasta;
    if (!GRespondedor->EscolhePasta(Titulo, pasta))
        return false;
    Pasta = pasta;
    return true;
}

}  // namespace Dialogs
