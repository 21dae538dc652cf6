// The key map of the sale screen, the rights check in front of the corrections, the
// fiscal menu key caught in every window, the branch's special function and the
// manual invoice entry.

#include "UCaixa.h"

#include "ConfiguracaoVO.h"
#include "Dialogs.h"
#include "DireitosOperador.h"
#include "Exception.h"
#include "Globais.h"
#include "MovimentoController.h"
#include "MovimentoVO.h"
#include "UMovimentoAberto.h"
#include "UCheques.h"
#include "ZIVoECF.h"
#include "UDataModule.h"
#include "ULoginGerenteSupervisor.h"
#include "UMenuFiscal.h"
#include "UMesas.h"
#include "UAbastecimento.h"
#include "UNotaFiscal.h"
#include "UPAF.h"
#include "Relogio.h"
#include "fDAVMani.h"
#include "uConfMesa.h"
#include "scale/ZIVoBAL.h"
#include "EntradaQt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>
#include <QLineEdit>
#include <QTimer>

namespace {

// Ctrl with a letter: the upper-case key code or the code 32 higher.
bool CtrlCom(int Key, Qt::KeyboardModifiers Shift, char Letra)
{
    return (Shift & Qt::ControlModifier) && (Key == Letra || Key == Letra + 32);
}

}  // namespace

void TFCaixa::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (gOperadorLogado) {
        switch (Key) {
        case Qt::Key_F2: AcionaMenuPrincipal(); return;
        case Qt::Key_F3: AcionaMenuOperacoes(); return;
        case Qt::Key_F7: IniciaEncerramentoVenda(); return;
        case Qt::Key_F8: panelF8Click(); return;
        case Qt::Key_F9: panelF9Click(); return;
        case Qt::Key_F10: panelF10Click(); return;
        case Qt::Key_F11:
            if (gConfiguracao.TecladoReduzido == 0)
                TeclaF11();
            return;
        default: break;
        }
        if (CtrlCom(Key, Shift, 'M')) {
            CarregaComandas();
            return;
        }
        if (CtrlCom(Key, Shift, 'C')) {
            // Without a sale there is nothing a cheque could pay.
            if (gEstadoTerminal != 1) {
                Dialogs::Informacao(QStringLiteral("Não existe venda em andamento."));
                return;
            }
            TFCheques cheques(this);
            Dialogs::Executa(cheques);
            return;
        }
        if (CtrlCom(Key, Shift, 'B')) {
            LePesoDoTeclado();
            return;
        }
    }
    switch (Key) {
    case Qt::Key_F1:
        if (gConfiguracao.TecladoReduzido == 0)
            IdentificaCliente();
        return;
    case Qt::Key_F5: EntradaDadosNF(); return;
    case Qt::Key_F6: LocalizaProduto(); return;
    case Qt::Key_F12: close(); return;
    default: break;
    }
    if (CtrlCom(Key, Shift, 'G') && gConfiguracao.GavetaDinheiro > 0 && FDataModule)
        FDataModule->ZIVoECF->AbreGaveta();
}

void TFCaixa::keyPressEvent(QKeyEvent* Evento)
try {
    // A code typed (or scanned) while no field holds the keyboard goes to the code field.
    QWidget* foco = focusWidget();
    const bool semCampo = !foco || foco == this || !foco->isEnabled();
    const bool digitacao = !TeclaDoCaixa(*Evento) && (FimDeCodigo(*Evento) ||
                                                      (!Evento->text().isEmpty() && Evento->text().at(0).isPrint()));
    if (semCampo && digitacao && editCodigo->isEnabled() && !gMenuAberto) {
        FocaEntrada();
        QKeyEvent copia(Evento->type(), Evento->key(), Evento->modifiers(), Evento->text());
        Entrega(editCodigo, copia);
        Evento->accept();
        return;
    }
    const TOcupado ocupado(*this);
    FormKeyDown(Evento->key(), Evento->modifiers());
    // F4 is the application filter's (it lets the key go on to its window).
    if (Evento->key() != Qt::Key_F4 && Evento->key() != Qt::Key_Escape)
        Evento->accept();
    else
        QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

// ---- keys typed while the screen works

namespace {
// The property of a window whose keys are the sale screen's.
const char* const kTeclasDoCaixa = "pdvTeclasDoCaixa";
// How often keys waiting for a dialog over the screen look again.
constexpr int kEsperaDialogo = 50;
// The screen's paints while keys wait, or come as a scanner sends them (the last one
// less than kTeclaEmRajada ms ago): one every so many ms.
constexpr int kPinturaEmRajada = 100;
constexpr int kTeclaEmRajada = 20;

// A steady clock in ms, from kPinturaEmRajada on (a time never set, 0, is that old).
qint64 Instante()
{
    static QElapsedTimer monotono;
    if (!monotono.isValid())
        monotono.start();
    return monotono.elapsed() + kPinturaEmRajada;
}
}  // namespace

bool TFCaixa::event(QEvent* Evento)
try {
    // A scanner's codes at 1,000 keys a second come faster than an item is sold: the
    // keys wait, and painting the tape and the fields after every key and code (more than
    // the item's own work) would leave the till ever further behind. While keys wait or
    // come at a scanner's pace (and no dialog of the program is over the screen) the
    // screen is painted at most every kPinturaEmRajada ms, and at once when the last key
    // waiting is taken.
    if (Evento->type() == QEvent::UpdateRequest) {
        const qint64 agora = Instante();
        const QWidget* modal = QApplication::activeModalWidget();
        const qint64 passados = agora - FUltimaPintura;
        const bool rajada = !FTeclas.empty() || agora - FUltimaTecla < kTeclaEmRajada;
        if (rajada && (!modal || modal == this) && passados >= 0 && passados < kPinturaEmRajada) {
            FPinturaAdiada = true;
            if (!FPintura) {
                FPintura = new QTimer(this);
                FPintura->setSingleShot(true);
                Liga(FPintura, &QTimer::timeout, this, &TFCaixa::PintaAdiada);
            }
            if (!FPintura->isActive())
                FPintura->start(int(kPinturaEmRajada - passados));
            return true;
        }
        FPinturaAdiada = false;
        FUltimaPintura = agora;
    }
    return QDialog::event(Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}

void TFCaixa::PintaAdiada()
{
    if (!FPinturaAdiada)
        return;
    FPinturaAdiada = false;
    // The put-off paint goes through the screen's request again (the one held was eaten).
    FUltimaPintura = 0;
    QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

TFCaixa::TOcupado::TOcupado(TFCaixa& Caixa) : FCaixa(Caixa) { ++FCaixa.FOcupado; }

TFCaixa::TOcupado::~TOcupado()
{
    if (--FCaixa.FOcupado == 0 && !FCaixa.FTeclas.empty())
        FCaixa.AgendaEntrega(0);
}

void TFCaixa::RepassaTeclas(QWidget& Janela) { Janela.setProperty(kTeclasDoCaixa, true); }

bool TFCaixa::TeclasRepassadas(const QWidget& Janela) { return Janela.property(kTeclasDoCaixa).toBool(); }

int TFCaixa::ExecutaAoLado(QDialog& Janela)
{
    const TOcupado ocupado(*this);
    ++FAoLado;
    struct TFim {
        int& AoLado;
        ~TFim() { --AoLado; }
    } fim{FAoLado};
    Janela.setAttribute(Qt::WA_ShowWithoutActivating);
    Janela.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    Janela.setWindowModality(Qt::NonModal);
    Janela.setResult(0);
    QEventLoop laco;
    Liga(&Janela, &QDialog::finished, &laco, &QEventLoop::quit);
    Janela.show();
    if (Janela.isVisible())
        laco.exec();
    // A program asked to end leaves every loop: the window goes with it.
    if (Janela.isVisible())
        Janela.hide();
    return Janela.result();
}

bool TFCaixa::FimDeCodigo(const QKeyEvent& Tecla)
{
    // LF comes as its own key (X's Linefeed, or Ctrl+J) with the text "\n".
    return Tecla.key() == Qt::Key_Return || Tecla.key() == Qt::Key_Enter || Tecla.text() == QLatin1String("\r") ||
           Tecla.text() == QLatin1String("\n");
}

bool TFCaixa::GuardaTecla(QObject* Objeto, QKeyEvent* Evento)
{
    if (Evento->type() == QEvent::KeyPress && Evento != FTeclaEntregue)
        FUltimaTecla = Instante();
    // The key being delivered goes its way, up to its window.
    if (Evento == FTeclaEntregue || !Objeto->isWidgetType())
        return false;
    if (FOcupado == 0 && FTeclas.empty())
        return false;
    // A key typed after others that wait, waits behind them.
    const QWidget* janela = static_cast<QWidget*>(Objeto)->window();
    if (janela != this && !janela->property(kTeclasDoCaixa).toBool())
        return false;
    FTeclas.push_back(std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent*>(Evento->clone())));
    if (FOcupado == 0)
        AgendaEntrega(0);
    return true;
}

void TFCaixa::AgendaEntrega(int Atraso)
{
    if (FEntregaAgendada)
        return;
    FEntregaAgendada = true;
    QTimer::singleShot(Atraso, this, Protegido(this, &TFCaixa::EntregaTeclas));
}

void TFCaixa::EntregaTeclas()
{
    FEntregaAgendada = false;
    // Busy again: the end of that work delivers them.
    if (FEntregando || FOcupado > 0 || FTeclas.empty())
        return;
    // Not under a dialog of the program: its keys are its own.
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this) {
        AgendaEntrega(kEsperaDialogo);
        return;
    }
    FEntregando = true;
    struct TFim {
        bool& Entregando;
        ~TFim() { Entregando = false; }
    } fim{FEntregando};
    // One at a time, each to whatever holds the keyboard once the one before is done (a
    // code's Enter sells it before the next code's digits are typed).
    while (!FTeclas.empty()) {
        const std::unique_ptr<QKeyEvent> tecla = std::move(FTeclas.front());
        FTeclas.erase(FTeclas.begin());
        QWidget* alvo = focusWidget();
        if (!alvo || !alvo->isEnabled() || !alvo->isVisibleTo(this))
            alvo = this;
        Entrega(alvo, *tecla);
    }
    // Every key taken: what the screen shows now is painted.
    PintaAdiada();
}

void TFCaixa::Entrega(QWidget* Alvo, QKeyEvent& Tecla)
{
    // Past the keys that wait: it is their turn (or the one being delivered, passed on).
    const QKeyEvent* anterior = FTeclaEntregue;
    FTeclaEntregue = &Tecla;
    struct TVolta {
        const QKeyEvent*& Entregue;
        const QKeyEvent* Anterior;
        ~TVolta() { Entregue = Anterior; }
    } volta{FTeclaEntregue, anterior};
    QCoreApplication::sendEvent(Alvo, &Tecla);
}

bool TFCaixa::VerificaDireito(QString& Direito)
{
    if (Direito.isEmpty())
        Direito = QStringLiteral("SIM");
    if (Direito == QLatin1String("SIM"))
        return true;
    const QString aviso = QStringLiteral("Você não tem privilégios para executar essa Função");
    Dialogs::Mensagem(aviso, QStringLiteral("Aviso do Sistemsa..."), Dialogs::icAviso);
    TFLoginGerenteSupervisor login(this);
    if (Dialogs::Executa(login) == QDialog::Accepted && login.LoginOK) {
        if (Direito == QLatin1String("NAO")) {
            Dialogs::Mensagem(aviso, QStringLiteral("Aviso do Sistemsa..."), Dialogs::icAviso);
            return false;
        }
        return true;
    }
    Dialogs::Informacao(QStringLiteral("Login - dados incorretos."));
    return false;
}

void TFCaixa::CorrecaoComDireito(QString& Direito, void (TFCaixa::*Acao)())
{
    if (Direito.isEmpty())
        Direito = QStringLiteral("SIM");
    if (Direito == QLatin1String("SIM")) {
        (this->*Acao)();
        return;
    }
    // The authoriser's rights last as long as the action; the operator's come back after.
    TDireitosOperador direitos;
    if (VerificaDireito(Direito))
        (this->*Acao)();
}

void TFCaixa::panelF8Click() { CorrecaoComDireito(DireitoF8, &TFCaixa::CancelaItem); }
void TFCaixa::panelF9Click() { CorrecaoComDireito(DireitoF9, &TFCaixa::CancelaCupom); }
void TFCaixa::panelF10Click() { CorrecaoComDireito(DireitoF10, &TFCaixa::DescontoOuAcrescimo); }

void TFCaixa::LePesoDoTeclado()
{
    if (gConfiguracao.BalancaModelo <= 0)
        return;
    try {
        BalancaLePeso = true;
        ZIVoBAL1->LePeso(gConfiguracao.BalancaTimeOut);
        editCodigo->clear();
        editCodigo->setFocus();
    } catch (const std::exception&) {
        Dialogs::Informacao(QStringLiteral("Balança não conectada ou desligada!"));
    }
}

void TFCaixa::AbreMapaMesas()
{
    // The table map is a restaurant's only: elsewhere F11 (or its picture) opens the
    // branch's own screen and nothing more.
    if (gRamoEmpresa != 2)
        return;
    if (FrmMesas) {
        FrmMesas->setWindowState(Qt::WindowNoState);
        return;
    }
    // The map frees itself and clears FrmMesas when it closes.
    auto* mapa = new TFrmMesas(this);
    Dialogs::Executa(*mapa);
    if (FrmMesas == mapa)
        delete mapa;
}

void TFCaixa::FUNCAOESPECIAL()
{
    switch (gRamoEmpresa) {
    case 3: ChamaAbastecimentos(this); break;
    case 2: {
        TFConfMesa conferencia(this);
        Dialogs::Executa(conferencia);
        break;
    }
    case 4: {
        TF_DavMani dav(this);
        Dialogs::Executa(dav);
        break;
    }
    default: break;
    }
    switch (FUCAO_ESPECIAL) {
    case 6: CarregaPreVendaDoMenu(); break;
    case 7: CarregaDAVDoMenu(); break;
    case 8: AbreGavetaComLogin(); break;
    default: break;
    }
}

void TFCaixa::TeclaF11()
{
    FUNCAOESPECIAL();
    AbreMapaMesas();
}

void TFCaixa::AtualizaLegendaF11()
{
    QString tela;
    switch (gRamoEmpresa) {
    case 2: tela = QStringLiteral("Controle de Mesa"); break;
    case 3: tela = QStringLiteral("Abastecimentos"); break;
    case 4: tela = QStringLiteral("Fórmulas Manipuladas"); break;
    default:
        switch (FUCAO_ESPECIAL) {
        case 6: tela = QStringLiteral("Carrega Pré-Venda"); break;
        case 7: tela = QStringLiteral("Carrega DAV"); break;
        case 8: tela = QStringLiteral("Abre Gaveta"); break;
        default: break;
        }
        break;
    }
    if (auto* imagem = findChild<QLabel*>(QStringLiteral("ImageF11"), Qt::FindDirectChildrenOnly))
        imagem->setText(tela.isEmpty() ? QStringLiteral("F11") : QStringLiteral("F11\r\n") + tela);
}

void TFCaixa::AcionaMenuFiscal()
{
    const bool aberto = gMenuAberto;
    struct TVolta {
        bool Valor;
        ~TVolta() { gMenuAberto = Valor; }
    } volta{aberto};
    if (gEstadoTerminal == 1) {
        Dialogs::Informacao(QStringLiteral("Existe uma venda em andamento."));
        return;
    }
    gMenuAberto = true;
    if (FMenuFiscal) {
        FMenuFiscal->raise();
        FMenuFiscal->activateWindow();
        return;
    }
    {
        TFMenuFiscal menu(this);
        Dialogs::Executa(menu);
    }
    gMenuAberto = aberto;
    FocaEntrada();
}

void TFCaixa::EntradaDadosNF()
{
    if (gPerfilPAF != QLatin1String("Y") && gPerfilPAF != QLatin1String("Z"))
        return;
    if (!UPAF::ExisteMovimentoData()) {
        Dialogs::Informacao(QStringLiteral("Lançamento de notas manuais não disponivel...\rSó Depois da Redução Z e "
                                           "antes do Primeiro Documento Fiscal Emitido."));
        return;
    }
    const int estado = gEstadoTerminal;
    struct TVolta {
        int Valor;
        ~TVolta() { gEstadoTerminal = Valor; }
    } volta{estado};
    gEstadoTerminal = 3;
    TimeIntegracao->stop();
    TFNotaFiscal nota(this);
    nota.setWindowTitle(QStringLiteral("Digitação de Notas Fiscais"));
    Dialogs::Executa(nota);
}

namespace {

// Every key first to the sale screen, which keeps it while it works (GuardaTecla). F4
// anywhere in the program: the fiscal menu, unless a login dialog is up; the press that
// opened it goes no further. The mouse entering or leaving a control with a hint shows
// it on the sale screen's message line.
class TFiltroAplicacao : public QObject {
public:
    explicit TFiltroAplicacao(TFCaixa* Dono) : QObject(Dono), FDono(Dono) {}
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    try {
        if ((Evento->type() == QEvent::KeyPress || Evento->type() == QEvent::KeyRelease) &&
            FDono->GuardaTecla(Objeto, static_cast<QKeyEvent*>(Evento)))
            return true;
        // A window beside the screen stands for a modal one: the screen takes no click.
        if (FDono->JanelaAoLado() && Objeto->isWidgetType() && static_cast<QWidget*>(Objeto)->window() == FDono) {
            switch (Evento->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu: return true;
            default: break;
            }
        }
        if (Evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Evento)->key() == Qt::Key_F4 &&
            Objeto->isWidgetType()) {
            // One press travels from the focused control up to its window: act on the
            // first receiver only.
            auto* w = static_cast<QWidget*>(Objeto);
            QWidget* foco = QApplication::focusWidget();
            const bool primeiro = foco ? w == foco : w->isWindow();
            if (primeiro && FDono->TELALOGIN != 1) {
                FDono->AcionaMenuFiscal();
                // The press ends here: going on up to its window after the menu closed
                // (the focus gone with it) it would open the menu a second time.
                return true;
            }
        } else if ((Evento->type() == QEvent::Enter || Evento->type() == QEvent::Leave) && Objeto->isWidgetType()) {
            const QString dica = static_cast<QWidget*>(Objeto)->toolTip();
            if (!dica.isEmpty())
                FDono->MostraHint(Evento->type() == QEvent::Enter ? dica : QString());
        }
        return QObject::eventFilter(Objeto, Evento);
    } catch (...) {
        FalhaNaEntrada();
        return true;
    }

private:
    TFCaixa* FDono;
};

}  // namespace

void TFCaixa::InstalaTeclaF4()
{
    if (qApp)
        qApp->installEventFilter(new TFiltroAplicacao(this));
}

void TFCaixa::MostraHint(const QString& Hint)
{
    labelMensagens->setText(Hint.isEmpty() ? gMensagemStatus : Hint);
}

void TFCaixa::GerarEstoqueMensal()
{
    // The file carries no period: the month is only named in the log.
    QString primeiro, ultimo;
    TFMenuFiscal::MesAnterior(Hoje(), primeiro, ultimo);
    qInfo().noquote() << "Estoque mensal de" << primeiro << "a" << ultimo;
    UPAF::GeraXmlEstoque();
    Dialogs::Informacao(QStringLiteral("Arquivo Estoque Mensal salvo! em c:\\yelvorn\\ARQUIVESTOQUE.XML"));
}

void TFCaixa::AcionaMenuPrincipal()
{
    listaMenuPrincipal->clear();
    listaMenuPrincipal->addItems(
        {QStringLiteral("Supervisor"), QStringLiteral("Gerente"), QStringLiteral("Saída Temporária")});
    if (gEstadoTerminal == 3) {
        Dialogs::Informacao(QStringLiteral("Terminal em Estado Somente Consulta."));
        return;
    }
    if (gEstadoTerminal == 1) {
        Dialogs::Informacao(QStringLiteral("Existe uma venda em andamento."));
        return;
    }
    if (gMenuAberto)
        return;
    gMenuAberto = true;
    panelMenuPrincipal->show();
    panelMenuPrincipal->raise();
    listaMenuPrincipal->setFocus();
    listaMenuPrincipal->setCurrentRow(0);
    DesabilitaControlesVenda();
}

void TFCaixa::MenuSetaAcima(int Indice, QListWidget* Lista)
{
    if (Lista->count() == 0)
        return;
    labelMensagens->setText(Lista->item(Indice == 0 ? Indice : Indice - 1)->text());
}

void TFCaixa::MenuSetaAbaixo(int Indice, QListWidget* Lista)
{
    if (Lista->count() == 0)
        return;
    labelMensagens->setText(Lista->item(Indice + 1 == Lista->count() ? Indice : Indice + 1)->text());
}

void TFCaixa::listaMenuPrincipalKeyDown(int Key)
{
    const int i = listaMenuPrincipal->currentRow();
    switch (Key) {
    case Qt::Key_Escape:
        panelMenuPrincipal->hide();
        labelMensagens->setText(gMensagemStatus);
        gMenuAberto = false;
        HabilitaControlesVenda();
        editCodigo->setFocus();
        return;
    case Qt::Key_Up: MenuSetaAcima(qMax(i, 0), listaMenuPrincipal); return;
    case Qt::Key_Down: MenuSetaAbaixo(qMax(i, 0), listaMenuPrincipal); return;
    default: break;
    }
    if (i == 0 || i == 1) {
        AbreSubMenu(i == 1);
        return;
    }
    if (i != 2)
        return;
    if (gEstadoTerminal != 0) {
        Dialogs::Informacao(QStringLiteral("Status do caixa não permite saída temporária."));
        return;
    }
    if (Dialogs::Mensagem(QStringLiteral("Deseja fechar o caixa temporariamente?"),
                          QStringLiteral("Fecha o caixa temporariamente"), Dialogs::icPergunta,
                          Dialogs::btYesNo) != Dialogs::mrYes)
        return;
    TMovimentoController::SaidaTemporaria(gMovimento);
    TFMovimentoAberto retorno(this);
    Dialogs::Executa(retorno);
}

bool TFCaixa::TeclaDoCaixa(const QKeyEvent& Tecla)
{
    const int k = Tecla.key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return k != Qt::Key_F4;
    const Qt::KeyboardModifiers m = Tecla.modifiers();
    return CtrlCom(k, m, 'M') || CtrlCom(k, m, 'C') || CtrlCom(k, m, 'B') || CtrlCom(k, m, 'G');
}

namespace {

// A clickable F-key picture: its action on a click, its caption on the message line
// while the mouse is over it.
class TImagemTecla : public QLabel {
public:
    TImagemTecla(QWidget* Pai, std::function<void()> Clique, std::function<void(bool)> Sobre)
        : QLabel(Pai), FClique(std::move(Clique)), FSobre(std::move(Sobre))
    {
    }
    std::function<void()> FClique;
    std::function<void(bool)> FSobre;

protected:
    void mouseReleaseEvent(QMouseEvent*) override try { FClique(); } catch (...) { FalhaNaEntrada(); }
    void enterEvent(QEnterEvent*) override try { FSobre(true); } catch (...) { FalhaNaEntrada(); }
    void leaveEvent(QEvent*) override try { FSobre(false); } catch (...) { FalhaNaEntrada(); }
};

}  // namespace

void DispoeTeclas(TFCaixa& Caixa);

void TFCaixa::CriaImagensTeclas()
{
    struct TTecla {
        const char* Nome;
        const char* Rotulo;
        void (TFCaixa::*Acao)();
        bool VoltaStatus;  // leaving the picture shows gMensagemStatus again
    };
    const TTecla teclas[] = {
        {"ImageF1", "F1\r\nIdentifica Cliente", &TFCaixa::IdentificaCliente, true},
        {"ImageF2", "F2\r\nMenu Principal", &TFCaixa::AcionaMenuPrincipal, true},
        {"ImageF3", "F3\r\nMenu Operações", &TFCaixa::AcionaMenuOperacoes, true},
        {"ImageF4", "F4\r\nMenu Fiscal", &TFCaixa::AcionaMenuFiscal, false},
        {"ImageF5", "F5\r\nDoctos Fiscais", &TFCaixa::EntradaDadosNF, false},
        {"ImageF6", "F6\r\nPesq. Produtos", &TFCaixa::LocalizaProduto, false},
        {"ImageF7", "F7 - Encerra Venda", &TFCaixa::IniciaEncerramentoVenda, false},
        {"ImageF8", "F8 - Cancela Item", &TFCaixa::panelF8Click, false},
        {"ImageF9", "F9 - Cancela Cupom", &TFCaixa::panelF9Click, false},
        {"ImageF10", "F10 - Desconto / Acréscimo", &TFCaixa::panelF10Click, false},
        {"ImageF11", "F11\r\nControle de Mesa", &TFCaixa::TeclaF11, false},
        {"ImageF12", "F12 - Sair", &TFCaixa::FechaTela, false},
        {"Image13", "Minimizar o Sistema", &TFCaixa::Minimiza, true},
    };
    for (const TTecla& t : teclas) {
        const bool volta = t.VoltaStatus;
        auto* imagem = new TImagemTecla(this, [this, a = t.Acao] { (this->*a)(); }, nullptr);
        // The caption as the picture shows it now (F11's follows the shop's kind).
        imagem->FSobre = [this, imagem, volta](bool Entrou) {
            if (Entrou)
                labelMensagens->setText(imagem->text());
            else if (volta)
                labelMensagens->setText(gMensagemStatus);
        };
        imagem->setObjectName(QString::fromLatin1(t.Nome));
        imagem->setText(QString::fromUtf8(t.Rotulo));
        imagem->setAlignment(Qt::AlignCenter);
        imagem->setWordWrap(true);
        imagem->setStyleSheet(QStringLiteral("background: #1f3b5a; color: white; font: 8pt;"));
        imagem->setCursor(Qt::PointingHandCursor);
    }
    DispoeTeclas(*this);
}

// The F-key captions in one row along the bottom of the window, sharing its width,
// wrapped, the status and server lines right above them and the NFC-e button above
// those: laid out again whenever the window takes its resolution (CaixaLayout.cpp).
void DispoeTeclas(TFCaixa& Caixa)
{
    QList<QWidget*> teclas;
    for (int i = 1; i <= 13; ++i)
        if (auto* t = Caixa.findChild<QWidget*>(
                (i < 13 ? QStringLiteral("ImageF%1") : QStringLiteral("Image%1")).arg(i), Qt::FindDirectChildrenOnly))
            teclas.append(t);
    const int n = int(teclas.size());
    if (n == 0)
        return;
    // 13 equal cells over the window's width, tall enough for three wrapped lines.
    const int altura = 52;
    const int topo = Caixa.height() - altura - 4;
    const int largura = (Caixa.width() - 8) / n;
    for (int i = 0; i < n; ++i)
        teclas[i]->setGeometry(4 + i * largura, topo, largura - 2, altura);
    // The status line (yellow on dark blue) and the server line above the captions.
    Caixa.labelMensagens->setGeometry(0, topo - 58, Caixa.width(), 34);
    Caixa.lblMsg->setGeometry(0, topo - 22, Caixa.width(), 18);
    Caixa.Label6->setGeometry(0, topo - 58, Caixa.width(), 24);
    // The NFC-e button whole above the status line, under the F6 caption.
    QRect nfce = Caixa.btNFCE->geometry();
    if (nfce.bottom() > Caixa.labelMensagens->y() - 2)
        nfce.moveBottom(Caixa.labelMensagens->y() - 2);
    const QRect f6 = Caixa.LabelF6->geometry();
    if (f6.intersects(nfce) && f6.bottom() < nfce.bottom())
        nfce.setTop(f6.bottom() + 1);
    Caixa.btNFCE->setGeometry(nfce);
}

void TFCaixa::FechaTela() { close(); }

void TFCaixa::Minimiza() { window()->showMinimized(); }
