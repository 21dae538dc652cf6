/*
 * Builds the sale screen and runs its life outside the sale itself: start-up, configuration, key
 * routing, the update and integration countdowns, the export to the back office and the closing.
 * The constructor creates the controls, FormCreate then loads company, profile and pictures, and
 * showing and first activating the window start the timers. gConfiguracao is the shared source of
 * settings, and the code that applies it must run after PegaConfiguracao. gEstadoTerminal decides
 * what the terminal may do; a failed database read sets it to 3, consultation only. Keys reach the
 * screen through eventFilter before the field or list sees them.
 */
#include "UCaixa.h"

#include "EAD.h"

#include "Aplicacao.h"
#include "Biblioteca.h"
#include "BibliotecaBanco.h"
#include "Caminhos.h"
#include "ConfiguracaoController.h"
#include "ConfiguracaoVO.h"
#include "Dialogs.h"
#include "EmpresaController.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "IniFile.h"
#include "MovimentoController.h"
#include "MovimentoVO.h"
#include "Processos.h"
#include "Relogio.h"
#include "Textos.h"
#include "UAtualizacao.h"
#include "UCargaPDV.h"
#include "UDataModule.h"
#include "UIntegrador.h"
#include "UPAF.h"
#include "UPAFArquivos.h"
#include "USplash.h"
#include "scale/ZIVoBAL.h"
#include "ZIVoECF.h"
#include "instore/ZIVoInStore.h"
#include "barcode/ZIVoLCB.h"
#include "EntradaQt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>
#include <optional>

namespace {

// The sale screen's handler of exceptions raised in events, which knows its screen,
// so that the screen, when it goes, can tell whether the installed handler is its own.
struct TTratadorCaixa {
    // Not owned. The destructor of TFCaixa compares this pointer with itself to know whether the
    // installed handler belongs to the screen being destroyed.
    TFCaixa* Caixa;
    void operator()(std::exception_ptr E) const { Caixa->TrataExcecao(E); }
};

// The last line of a file beside the executable, trimmed; empty when it is absent or
// cannot be read.
QString UltimaLinha(const QString& Nome)
{
    QFile f(CaminhoLocal(Nome));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // Each line read replaces the one before. A single line break at the end of the file adds no
    // line, but a blank line there is the last one and gives an empty result.
    QString ultima;
    QTextStream in(&f);
    while (!in.atEnd())
        ultima = in.readLine();
    return ultima;
}

// The parent owns the label, so a caller that never touches it again, such as the one for
// lbCodigo, can drop the returned pointer.
QLabel* Rotulo(QWidget* Pai, const char* Nome, const QRect& Area, const QString& Texto = QString())
{
    auto* l = new QLabel(Texto, Pai);
    l->setObjectName(QString::fromLatin1(Nome));
    l->setGeometry(Area);
    return l;
}

QLineEdit* Campo(QWidget* Pai, const char* Nome, const QRect& Area, bool Numerico)
{
    auto* e = new QLineEdit(Pai);
    e->setObjectName(QString::fromLatin1(Nome));
    e->setGeometry(Area);
    QFont f = e->font();
    f.setPointSize(14);
    f.setBold(true);
    e->setFont(f);
    if (Numerico)
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// The timer is returned stopped; whoever needs it calls start.
QTimer* Temporizador(QObject* Pai, const char* Nome, int Intervalo)
{
    auto* t = new QTimer(Pai);
    t->setObjectName(QString::fromLatin1(Nome));
    t->setInterval(Intervalo);
    return t;
}

// The file name of the separate integration program of the product folder: Conexao.ini
// [CAIXA] PROGRAMAINTEGRACAO; empty when unset or when it names a folder.
QString ProgramaIntegracao()
{
    const QString programa =
        TIniFile(CaminhoLocal(QStringLiteral("Conexao.ini"))).ReadString(QStringLiteral("CAIXA"),
                                                                          QStringLiteral("PROGRAMAINTEGRACAO"), QString());
    // Only a bare file name is accepted, because FormCreate joins it to the product folder and may
    // remove that file. "integra.exe" is returned as it is, while "bin\integra.exe" or
    // "../integra.exe" gives an empty text, which means no program.
    return programa.contains(u'/') || programa.contains(u'\\') ? QString() : programa;
}

}  // namespace

// The order matters: ConfiguraConstantes passes the label mask to ZIVoInStore1, which
// CriaControles creates, and reads the settings that PegaConfiguracao loads. FormCreate reads
// configuration and company again, so the values set here serve what happens between the two
// calls.
TFCaixa::TFCaixa(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FCaixa"));
    setWindowTitle(QStringLiteral("Cupom Fiscal"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(1024, 768);
    CriaControles();
    CriaImagensTeclas();
    CriaMenus();
    InstalaTeclaF4();
    gMensagemStatus.clear();

    PegaConfiguracao();
    ConfiguraConstantes();
    if (FDataModule) {
        const std::optional<TEmpresaVO> empresa = TEmpresaController::PegaEmpresa(FDataModule->EmpresaID);
        gCNPJEmpresa = empresa ? empresa->Cnpj : QString();
    }
}

// Places the controls at fixed positions for a 1024 by 768 window and connects their signals. They
// are children of the screen, so Qt deletes them with it and the destructor does not. It must run
// before anything that touches a control member.
void TFCaixa::CriaControles()
{
    setStyleSheet(QStringLiteral("TFCaixa { background: #dfe6ee; }"));
    imagePrincipal = Rotulo(this, "imagePrincipal", QRect(0, 0, 1024, 768));
    imagePrincipal->setScaledContents(true);
    panelTitulo = Rotulo(this, "panelTitulo", QRect(0, 0, 1024, 40));
    panelTitulo->setAlignment(Qt::AlignCenter);
    panelTitulo->setStyleSheet(QStringLiteral("background: #1f3b5a; color: white; font: bold 16pt;"));
    Label1 = Rotulo(this, "Label1", QRect(880, 8, 130, 24));
    Label1->setStyleSheet(QStringLiteral("color: white;"));
    imagePanelMenuPrincipal = Rotulo(this, "imagePanelMenuPrincipal", QRect(0, 0, 0, 0));
    imagePanelMenuOperacoes = Rotulo(this, "imagePanelMenuOperacoes", QRect(0, 0, 0, 0));
    imagePanelSubMenu = Rotulo(this, "imagePanelSubMenu", QRect(0, 0, 0, 0));
    imagePanelMenuPrincipal->hide();
    imagePanelMenuOperacoes->hide();
    imagePanelSubMenu->hide();

    // The tape on the left, the entry fields on the right.
    Bobina = new QListWidget(this);
    Bobina->setObjectName(QStringLiteral("Bobina"));
    Bobina->setGeometry(12, 52, 500, 560);
    QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Courier New is tried first and the system's fixed-width font stands in when it is not
    // installed, so that the columns of the tape stay aligned on either.
    fixa.setFamilies({QStringLiteral("Courier New"), fixa.family()});
    fixa.setPointSize(9);
    Bobina->setFont(fixa);
    // One line of one font a row: the list measures one row, not each row it adds.
    Bobina->setUniformItemSizes(true);
    edtNVenda = Rotulo(this, "edtNVenda", QRect(12, 616, 240, 22));
    edtCOO = Rotulo(this, "edtCOO", QRect(262, 616, 250, 22));

    Rotulo(this, "lbCodigo", QRect(530, 52, 200, 20), QStringLiteral("Código"));
    editCodigo = Campo(this, "editCodigo", QRect(530, 72, 480, 36), false);
    editCodigo->setMaxLength(30);
    editCodigo->setToolTip(QStringLiteral("Código do produto"));
    Rotulo(this, "lbQuantidade", QRect(530, 116, 150, 20), QStringLiteral("Quantidade"));
    editQuantidade = Campo(this, "editQuantidade", QRect(530, 136, 150, 36), true);
    Rotulo(this, "lbUnitario", QRect(695, 116, 150, 20), QStringLiteral("Valor Unitário"));
    editUnitario = Campo(this, "editUnitario", QRect(695, 136, 150, 36), true);
    Rotulo(this, "lbTotalItem", QRect(860, 116, 150, 20), QStringLiteral("Total do Item"));
    editTotalItem = Campo(this, "editTotalItem", QRect(860, 136, 150, 36), true);
    labelDescricaoProduto = Rotulo(this, "labelDescricaoProduto", QRect(530, 184, 480, 30));
    labelDescricaoProduto->setStyleSheet(QStringLiteral("font: bold 14pt;"));
    imageProduto = Rotulo(this, "imageProduto", QRect(650, 222, 240, 200));
    imageProduto->setScaledContents(true);
    Rotulo(this, "lbSubTotal", QRect(530, 436, 200, 20), QStringLiteral("SubTotal"));
    editSubTotal = Campo(this, "editSubTotal", QRect(530, 456, 200, 36), true);
    LabelDescontoAcrescimo = Rotulo(this, "LabelDescontoAcrescimo", QRect(745, 456, 265, 36));
    LabelDescontoAcrescimo->hide();
    labelTotalGeral = Rotulo(this, "labelTotalGeral", QRect(530, 506, 480, 70));
    labelTotalGeral->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labelTotalGeral->setStyleSheet(QStringLiteral("font: bold 36pt;"));
    labelTotalGeral->setText(QStringLiteral("0,00"));

    Image1 = Rotulo(this, "Image1", QRect(530, 590, 64, 64));
    Image1->setScaledContents(true);
    ImageChamaAbastecimentos = Rotulo(this, "ImageChamaAbastecimentos", QRect(600, 590, 64, 64));
    ImageChamaRestaurante = Rotulo(this, "ImageChamaRestaurante", QRect(670, 590, 64, 64));
    Label3 = Rotulo(this, "Label3", QRect(740, 590, 150, 20));
    LabelF6 = Rotulo(this, "LabelF6", QRect(740, 614, 270, 20), QStringLiteral("F6 - Localizar Produto"));
    btReducao = new QPushButton(QStringLiteral("Redução Z"), this);
    btReducao->setObjectName(QStringLiteral("btReducao"));
    btReducao->setGeometry(900, 590, 110, 20);
    btReducao->hide();
    btNFCE = new QPushButton(QStringLiteral("NFC-e"), this);
    btNFCE->setObjectName(QStringLiteral("btNFCE"));
    btNFCE->setGeometry(900, 636, 110, 20);
    btNFCE->hide();
    Liga(btNFCE, &QPushButton::clicked, this, &TFCaixa::btNFCEClick);

    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox3 = new QCheckBox(this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    btInserirItens = new QPushButton(this);
    btInserirItens->setObjectName(QStringLiteral("btInserirItens"));
    // These controls are never meant to be seen, but their signals still work: a setChecked that
    // changes the state emits toggled and runs the connected handler, and click() on the button
    // does the same for btInserirItens.
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, CheckBox3, btInserirItens}) {
        w->setGeometry(0, 0, 1, 1);
        w->hide();
    }
    Liga(btInserirItens, &QPushButton::clicked, this, &TFCaixa::btInserirItensClick);
    Liga(CheckBox1, &QCheckBox::toggled, this, &TFCaixa::CheckBox1Click);
    Liga(CheckBox2, &QCheckBox::toggled, this, &TFCaixa::CheckBox2Click);
    Liga(CheckBox3, &QCheckBox::toggled, this, &TFCaixa::CheckBox3Click);

    panelMenuOperacoes = new QWidget(this);
    panelMenuOperacoes->setObjectName(QStringLiteral("panelMenuOperacoes"));
    panelMenuOperacoes->setGeometry(262, 180, 500, 330);
    panelMenuOperacoes->setStyleSheet(QStringLiteral("background: #1f3b5a; color: white;"));
    Rotulo(panelMenuOperacoes, "lblMenuOperacoes", QRect(10, 5, 480, 30), QStringLiteral("Menu Operações"))
        ->setAlignment(Qt::AlignCenter);
    listaMenuOperacoes = new QListWidget(panelMenuOperacoes);
    listaMenuOperacoes->setObjectName(QStringLiteral("listaMenuOperacoes"));
    listaMenuOperacoes->setGeometry(10, 40, 480, 280);
    // Key presses on the list go through eventFilter first, which is where Enter, Escape and the
    // arrows are given their meaning.
    listaMenuOperacoes->installEventFilter(this);
    Liga(listaMenuOperacoes, &QListWidget::itemDoubleClicked, this, &TFCaixa::listaMenuOperacoesDblClick);
    panelMenuOperacoes->hide();

    labelMensagens = Rotulo(this, "labelMensagens", QRect(0, 700, 1024, 34));
    labelMensagens->setStyleSheet(QStringLiteral("background: #1f3b5a; color: yellow; font: bold 14pt;"));
    labelMensagens->hide();
    Label6 = Rotulo(this, "Label6", QRect(0, 740, 1024, 24), QStringLiteral("Atualizações"));
    Label6->hide();
    lblMsg = Rotulo(this, "lblMsg", QRect(0, 682, 1024, 18));
    lblMsg->installEventFilter(this);
    // The import-log indicator: shown while the log holds entries written since start-up.
    GifAnimadoLogErro = Rotulo(this, "GifAnimadoLogErro", QRect(980, 660, 40, 36), QStringLiteral("LOG"));
    GifAnimadoLogErro->setStyleSheet(QStringLiteral("background: #b00000; color: white; font: bold 10pt;"));
    GifAnimadoLogErro->hide();

    // Of the timers created here only TimerHORA starts at once. Timer2 is started by FormCreate,
    // Timer5 by FormActivate and TmrIntegrador by FormShow, when the data they work on is ready.
    Timer1 = Temporizador(this, "Timer1", 5000);
    Liga(Timer1, &QTimer::timeout, this, &TFCaixa::Timer1Timer);
    Timer2 = Temporizador(this, "Timer2", 1);
    // Fires once, about a millisecond after start, which puts Timer2Timer into the event loop
    // after FormCreate has done its work instead of inside it.
    Timer2->setSingleShot(true);
    Liga(Timer2, &QTimer::timeout, this, &TFCaixa::Timer2Timer);
    Timer3 = Temporizador(this, "Timer3", 6000);
    Liga(Timer3, &QTimer::timeout, this, &TFCaixa::Timer3Timer);
    Timer4 = Temporizador(this, "Timer4", 3000);
    Liga(Timer4, &QTimer::timeout, this, &TFCaixa::Timer4Timer);
    Timer5 = Temporizador(this, "Timer5", 1000);
    Liga(Timer5, &QTimer::timeout, this, &TFCaixa::Timer5Timer);
    TimerHORA = Temporizador(this, "TimerHORA", 1000);
    Liga(TimerHORA, &QTimer::timeout, this, &TFCaixa::TimerHORATimer);
    TimerHORA->start();
    TimeIntegracao = Temporizador(this, "TimeIntegracao", 8000);
    Liga(TimeIntegracao, &QTimer::timeout, this, &TFCaixa::TimeIntegracaoTimer);
    TmrIntegrador = Temporizador(this, "TmrIntegrador", 1000);
    Liga(TmrIntegrador, &QTimer::timeout, this, &TFCaixa::TmrIntegradorTimer);

    ZIVoBAL1 = new TZIVoBAL(this);
    ZIVoBAL1->setObjectName(QStringLiteral("ZIVoBAL1"));
    // The scale reports weight first and reply second; the handler takes them the other way round.
    ZIVoBAL1->OnLePeso = [this](double Peso, const QByteArray& Resposta) { ZIVoBAL1LePeso(Resposta, Peso); };
    ZIVoLCB1 = new TZIVoLCB(this);
    ZIVoLCB1->setObjectName(QStringLiteral("ZIVoLCB1"));
    ZIVoLCB1->OnLeCodigo = [this](QObject*) { ZIVoLCB1LeCodigo(); };
    ZIVoInStore1 = new TZIVoInStore(this);
    ZIVoInStore1->setObjectName(QStringLiteral("ZIVoInStore1"));

    // The filter on these two fields lets the screen's shortcuts act while the operator types, and
    // tells eventFilter when the quantity loses the focus.
    editCodigo->installEventFilter(this);
    editQuantidade->installEventFilter(this);
    editQuantidade->setText(QStringLiteral("1"));
    editUnitario->setText(QStringLiteral("0"));
    editTotalItem->setText(QStringLiteral("0"));
    editSubTotal->setText(QStringLiteral("0"));
}

TFCaixa::~TFCaixa()
{
    // The integration run this screen started ends first: the program's end, which comes
    // next, must not leave it using the database connections.
    TmrIntegrador->stop();
    // The timer is stopped before this wait, so no further tick can begin another run while the
    // current one is finishing.
    Integrador::Aguarda();
    // Cleared only when it still points here: a screen created since then keeps its own pointer.
    if (FCaixa == this)
        FCaixa = nullptr;
    // An exception in a later event must not reach a screen that is gone: its handler
    // gives way to the application's default one (a handler installed since stays).
    TAplicacao::TTratador atual = TAplicacao::InstalaTratador({});
    // Installing an empty handler returns the previous one, which is how it can be looked at.
    // target gives null when the handler is of another type, and then, as when it belongs to
    // another screen, it is put back.
    const auto* proprio = atual.target<TTratadorCaixa>();
    if (!proprio || proprio->Caixa != this)
        TAplicacao::InstalaTratador(std::move(atual));
}

// Brings the terminal up after construction. An exception inside the large try block is shown to
// the operator and skips the rest of that block, including the start of Timer2; the countdown
// values after it are set in either case. The order follows the data: signing keys before the
// signed file list, company before profile, configuration before the globals and pictures taken
// from it.
void TFCaixa::FormCreate()
{
    // Step 1: the fiscal menu's test mode.
    gModoTeste = QFileInfo::exists(CaminhoLocal(QStringLiteral("hpfc.txt"))) ? UltimaLinha(QStringLiteral("hpfc.txt"))
                                                                               : QString();
    // Step 2: the legal-file signer's keys.
    gChavePublicaEAD = Trim(UltimaLinha(QStringLiteral("Apublica.txt")));
    gChavePrivadaEAD = Trim(UltimaLinha(QStringLiteral("Bprivada.txt")));
    // The signer takes them (the authenticated-files list below is signed with them).
    if (!gChavePublicaEAD.isEmpty() && !gChavePrivadaEAD.isEmpty()) {
        // The two parts are handed over together or not at all: with either file missing or empty
        // the signer keeps what it had.
        TEAD_Class::ChaveParte1 = gChavePublicaEAD;
        TEAD_Class::ChaveParte2 = gChavePrivadaEAD;
    }
    try {
        TELALOGIN = 0;
        gQtdeAbastecimentos = 0;
        Label1->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), Hoje()));
        gOperadorLogado = false;

        // From here on an exception raised in an event goes to this screen's TrataExcecao, until
        // the destructor takes the handler away.
        TAplicacao::InstalaTratador(TTratadorCaixa{this});
        DesabilitaControlesVenda();
        LeMovimentoAberto();
        gMenuAberto = false;
        gEstadoTerminal = 0;

        PegaConfiguracao();
        // The signed list of the program's files; its digest goes on every coupon. A
        // failure (no signing key, a file that cannot be written) is shown once and
        // logged: the printer, the login and the movement still come up.
        if (FDataModule) {
            // This inner try keeps a failure of the list from reaching the outer one, which would
            // skip everything below, from the company data to the pictures.
            try {
                UPAF::GeraArquivoMD5(gMD5Programa);
            } catch (...) {
                const QString mensagem = TAplicacao::MensagemDe(std::current_exception());
                qWarning().noquote() << "Lista de arquivos autenticados:" << mensagem;
                Dialogs::MostraMensagem(mensagem);
            }
        }

        const std::optional<TEmpresaVO> empresa =
            FDataModule ? TEmpresaController::PegaEmpresa(FDataModule->EmpresaID) : std::nullopt;
        if (FDataModule && !empresa)
            FalhaDeLeitura(QStringLiteral("Não foi possível ler os dados da empresa (ECF_EMPRESA); veja o log do programa."));
        // Without a company row the setup goes on with an empty record: the state is blank, so
        // none of the state programmes below is switched on, and the blank PERFILPAF leads to
        // profile E.
        const TEmpresaVO e = empresa.value_or(TEmpresaVO());
        gUFEmpresa = e.Uf;
        gCNPJEmpresa = e.Cnpj;
        // Stays null without a data module; the printer settings below are then left out.
        TZIVoECF* ecf = FDataModule ? FDataModule->ZIVoECF.get() : nullptr;
        if (FDataModule)
            FDataModule->UFEmpresa = e.Uf;
        if (ecf) {
            TZIVoECFRodape* rodape = ecf->InfoRodapeCupom();
            rodape->MinasLegal = e.Uf == QLatin1String("MG");
            rodape->ParaibaLegal = e.Uf == QLatin1String("PB");
            rodape->NotaLegalDF.Imprimir = e.Uf == QLatin1String("DF");
            // Needs both conditions: a company with NotaLegalDF set to S but located in another
            // state than DF gets false.
            rodape->NotaLegalDF.ProgramaDeCredito = e.NotaLegalDF == QLatin1String("S") && rodape->NotaLegalDF.Imprimir;
        }

        if (!e.PERFILPAF.isEmpty()) {
            // Emptied first, so a query that fails or finds no row leaves the profile empty
            // instead of keeping an earlier one. The company's own PERFILPAF only decides whether
            // to look; the value comes from the row of its state in PERFIL_UNIDADE.
            gPerfilPAF.clear();
            if (FDataModule) {
                QSqlQuery q(FDataModule->Conexao());
                if (q.prepare(QStringLiteral("SELECT PERFIL FROM PERFIL_UNIDADE WHERE UF = ?"))) {
                    q.addBindValue(e.Uf);
                    if (q.exec() && q.next())
                        gPerfilPAF = Trim(q.value(0).toString());
                }
            }
            if (e.BEDR == QLatin1String("S") && FDataModule)
                FDataModule->ConfiguraRetaguarda();
        } else {
            gPerfilPAF = QStringLiteral("E");
        }

        // Comes after GeraArquivoMD5, which is given gMD5Programa as its argument; set earlier,
        // the coupon footer would carry the old text.
        if (ecf)
            ecf->InfoRodapeCupom()->SetMD5(gMD5Programa);
        ConfiguraConstantes();
        panelTitulo->setText(QStringLiteral("QuellvarPDV - Versão 3.1"));

        // Copies of the settings in globals. AplicaConfiguracao does not refresh them, so a change
        // to one of these fields does not reach its global through that method.
        gRamoEmpresa = gConfiguracao.RamoEmpresa;
        gRZAutomatico = gConfiguracao.RZAUTOMATICAMENTE;
        gModoFacil = gConfiguracao.MODO_FACIL;
        gDesabilitaLogin = gConfiguracao.DESABILITA_LOGIN;
        gDesabilitaLoginGS = gConfiguracao.DESABILITA_LOGINGS;
        gIniciaMinimizado = gConfiguracao.SS;
        gTouch = gConfiguracao.TOUCH;
        UPAF::AvisaReducoesZPendentes();
        UPAF::AvisaEstoquePendente();

        // Branch pictures.
        const auto imagem = [](QLabel* Alvo, const QString& Nome) {
            // The file name is kept as a property because a pixmap does not remember where it came
            // from. A picture that cannot be loaded gives an empty pixmap, and the label just
            // shows nothing.
            Alvo->setProperty("arquivo", Nome);
            Alvo->setPixmap(QPixmap(CaminhoLocal(Nome)));
        };
        // Chooses which shortcut pictures are shown for the branch of business. The default case
        // also takes in numbers without a case of their own: above 4 the branch is turned into 1
        // but gets its own picture, so 7 ends as branch 1 with Image1 visible, while 0 or 4 keeps
        // its number.
        switch (gRamoEmpresa) {
        case 3:
            FUCAO_ESPECIAL = 0;
            ImageChamaAbastecimentos->show();
            ImageChamaRestaurante->hide();
            Image1->hide();
            break;
        case 2:
            FUCAO_ESPECIAL = 0;
            ImageChamaRestaurante->show();
            imagem(Image1, QStringLiteral("imgBotoes\\icone-comanda.png"));
            ImageChamaAbastecimentos->hide();
            Image1->hide();
            break;
        case 1:
            ImageChamaAbastecimentos->hide();
            ImageChamaRestaurante->hide();
            Label3->hide();
            Image1->hide();
            break;
        default:
            FUCAO_ESPECIAL = 0;
            if (gRamoEmpresa > 4) {
                gRamoEmpresa = 1;
                imagem(Image1, QStringLiteral("imgBotoes\\ATALHOEXTA.png"));
            } else {
                imagem(Image1, QStringLiteral("imgBotoes\\medical_case-64.png"));
            }
            ImageChamaAbastecimentos->hide();
            ImageChamaRestaurante->hide();
            Image1->show();
            Label3->hide();
            break;
        }

        AtualizaLegendaF11();
        btReducao->setVisible(gModoFacil == QLatin1String("SIM"));

        // Background and menu pictures.
        QString tela = gConfiguracao.ResolucaoVO.ImagemTela;
        // Profiles other than Y and Z use a second set of backgrounds, marked by a b before the
        // extension: "tela.jpg" becomes "telab.jpg". Upper case is matched too, so "tela.JPG" also
        // becomes "telab.jpg". A name with another extension is left unchanged.
        if (gPerfilPAF != QLatin1String("Y") && gPerfilPAF != QLatin1String("Z"))
            tela.replace(QStringLiteral(".jpg"), QStringLiteral("b.jpg"), Qt::CaseInsensitive);
        // When the configured folder lacks the background, the standard folder takes its place for
        // the menu pictures as well. The change is made in gConfiguracao itself and lasts until
        // the configuration is read again.
        if (!QFileInfo(CaminhoLocal(gConfiguracao.CaminhoImagensLayout + tela)).isFile())
            gConfiguracao.CaminhoImagensLayout = QStringLiteral("imgLayout\\");
        const QString layout = gConfiguracao.CaminhoImagensLayout;
        imagePrincipal->setPixmap(QPixmap(CaminhoLocal(layout + tela)));
        imagePanelMenuPrincipal->setPixmap(QPixmap(CaminhoLocal(layout + gConfiguracao.ResolucaoVO.ImagemMenuP)));
        imagePanelMenuOperacoes->setPixmap(QPixmap(CaminhoLocal(layout + gConfiguracao.ResolucaoVO.ImagemMenu)));
        imagePanelSubMenu->setPixmap(QPixmap(CaminhoLocal(layout + gConfiguracao.ResolucaoVO.ImagemSubMenu)));

        SetResolucao();
        ConfiguraCores();

        btNFCE->setVisible(gPerfilPAF == QLatin1String("W") || gPerfilPAF == QLatin1String("Z") ||
                           gPerfilPAF == QLatin1String("S"));

        // The totals and the devices each have their own try, so a failure in one neither prevents
        // the other nor stops the start of Timer2 and the removal of the splash window.
        try {
            AtualizaTotaisTabelas();
        } catch (...) {
        }
        try {
            ConfiguraZIVo();
        } catch (...) {
        }
        // Lets pending events run, so the screen can be drawn before the splash window goes away.
        QCoreApplication::processEvents();
        Timer2->start();
        delete FSplash;
        // Reset after the delete so that no later code finds a pointer to the destroyed window.
        FSplash = nullptr;
    } catch (...) {
        Dialogs::MostraMensagem(TAplicacao::MensagemDe(std::current_exception()));
    }
    // Runs after a failed setup too. Both countdowns are times of day used as counters: 00:00:05
    // stands for five ticks of a one-second timer.
    Timer5->stop();
    gTempoAtualizacao = QTime(0, 0, 5);
    gTempoIntegracao = QTime(0, 0, 5);

    // The separate integration program left in the product folder goes (the file's
    // name is a setting; empty: nothing).
    const QString programa = ProgramaIntegracao();
    if (!programa.isEmpty()) {
        const QString arquivo = CaminhoLocal(QStringLiteral("C:\\QuellvarPDV\\") + programa);
        if (!Biblioteca::ProcessoEmExecucao(programa) && QFileInfo(arquivo).isFile()) {
            Biblioteca::FinalizaProcesso(programa);
            QFile::remove(arquivo);
        }
    }
}

void TFCaixa::FormShow()
{
    BalancaLePeso = false;
    if (gIniciaMinimizado == QLatin1String("SIM"))
        showMinimized();
    if (FDataModule)
        FDataModule->EmpresaCopiada = false;
    // Stopped while its countdown is set back, then started, so showing the window again gives a
    // full five seconds instead of what was left of an earlier count.
    TmrIntegrador->stop();
    gTempoIntegracao = QTime(0, 0, 5);
    gEmpresaAtualizada = false;
    TmrIntegrador->start();
}

// The try covers the whole function body: Qt does not support exceptions passing through its event
// delivery, so they are caught here and handed to FalhaNaEntrada. The other event handlers of this
// class do the same.
void TFCaixa::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    FormShow();
} catch (...) {
    FalhaNaEntrada();
}

// QDialog calls this on Escape. Going through close() leads to closeEvent, so the key gets the
// same checks and the same question as closing the window.
void TFCaixa::reject() try { close(); } catch (...) { FalhaNaEntrada(); }

void TFCaixa::changeEvent(QEvent* Evento)
try {
    QDialog::changeEvent(Evento);
    // ActivationChange is sent both when the window gains and when it loses activation; only the
    // gain matters here.
    if (Evento->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // Back from a dialog with no field holding the keyboard (a disabled screen loses it).
    QWidget* foco = focusWidget();
    if (!foco || foco == this || !foco->isEnabled())
        FocaEntrada();
    // Only the first activation: later ones (back from a dialog) would ask again and
    // restart the countdown.
    if (!FAtivada) {
        // Set before the call is queued, because the question FormActivate may show takes the
        // activation away and gives it back, which would queue it a second time.
        FAtivada = true;
        // Queued so that a dialog opened by FormActivate does not run inside the activation event
        // itself.
        QMetaObject::invokeMethod(this, Protegido(this, &TFCaixa::FormActivate), Qt::QueuedConnection);
    }
} catch (...) {
    FalhaNaEntrada();
}

// Sorts the events of the watched controls by object and key. Returning true swallows the event,
// false lets the control handle it too. The order of the tests counts: the screen's shortcuts are
// tried before the code and quantity fields get their own treatment, and what nobody claims goes
// on to QDialog.
bool TFCaixa::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    // The screen at work on a key: the keys typed meanwhile wait for it.
    std::optional<TOcupado> ocupado;
    if (Evento->type() == QEvent::KeyPress)
        ocupado.emplace(*this);
    if (Objeto == lblMsg && Evento->type() == QEvent::MouseButtonRelease) {
        lblMsgClick();
        return true;
    }
    if (Objeto == listaMenuPrincipal && listaMenuPrincipal && Evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(Evento)->key();
        // Enter and Escape end here, since the handler may act on the menu the key came from. The
        // arrows are handled and then fall through, so that the list moves its selection as well.
        if (tecla == Qt::Key_Escape || tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            listaMenuPrincipalKeyDown(tecla);
            return true;
        }
        if (tecla == Qt::Key_Up || tecla == Qt::Key_Down)
            listaMenuPrincipalKeyDown(tecla);  // the list still moves
    }
    if ((Objeto == listaSupervisor || Objeto == listaGerente) && listaSupervisor &&
        Evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(Evento)->key();
        if (tecla == Qt::Key_Escape || tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Up ||
            tecla == Qt::Key_Down) {
            if (Objeto == listaSupervisor)
                listaSupervisorKeyDown(tecla);
            else
                listaGerenteKeyDown(tecla);
            // True for Enter and Escape, false for the two arrows.
            return tecla != Qt::Key_Up && tecla != Qt::Key_Down;  // the list still moves
        }
    }
    if (Objeto == listaMenuOperacoes && Evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(Evento)->key();
        if (tecla == Qt::Key_Escape || tecla == Qt::Key_Up || tecla == Qt::Key_Down || tecla == Qt::Key_Return ||
            tecla == Qt::Key_Enter) {
            // Unlike in the other menus the arrows are swallowed here too, so the list does not
            // move by itself after the handler has run.
            listaMenuOperacoesKeyDown(tecla);
            return true;
        }
    }
    // Key preview: the screen's keys act before the field sees them.
    if ((Objeto == editCodigo || Objeto == editQuantidade) && Evento->type() == QEvent::KeyPress &&
        TeclaDoCaixa(*static_cast<QKeyEvent*>(Evento))) {
        auto* tecla = static_cast<QKeyEvent*>(Evento);
        FormKeyDown(tecla->key(), tecla->modifiers());
        return true;
    }
    if (Objeto == editCodigo && Evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(Evento);
        if (FimDeCodigo(*tecla)) {
            // A key that FimDeCodigo accepts as the end of a code is passed on as Return,
            // whichever key it was, so the handler has one case to deal with.
            editCodigoKeyDown(Qt::Key_Return);
            return true;
        }
        // Keys without text, such as the arrows, skip this branch and reach the field unchanged.
        if (!tecla->text().isEmpty()) {
            QChar c = tecla->text().at(0);
            editCodigoKeyPress(c);
            // The handler refuses a character by setting c to null; the key is then swallowed.
            // Otherwise the field receives the original key event.
            return c.isNull();
        }
    } else if (Objeto == editQuantidade) {
        if (Evento->type() == QEvent::FocusOut) {
            // The event is not swallowed: the field still needs its own FocusOut handling, which
            // follows through the base class.
            editQuantidadeExit();
        } else if (Evento->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(Evento)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                // Enter acts like Tab. When the focus leaves the field, the FocusOut branch above
                // runs editQuantidadeExit, so there is no call to it here.
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    // The event that failed is swallowed, so the control does not go on to act on a key that was
    // handled only in part.
    return true;
}

// Runs once, after the first activation. With no update waiting it starts the countdown to the
// background check in Timer5Timer; with one waiting it asks the operator and, on yes, installs it,
// ends the program and leaves the rest to a script.
void TFCaixa::FormActivate()
{
    if (!FDataModule)
        return;
    if (!FDataModule->VerificaAtualizacao()) {
        // Set before the timer starts: a finished countdown stays at 00:00:00, and one second less
        // than that wraps round to 23:59:59.
        gTempoAtualizacao = QTime(0, 0, 5);
        Timer5->start();
        return;
    }
    if (!Dialogs::Pergunta(QStringLiteral("Existe uma atualização do Sistema, Deseja Efetuá-la Agora ?"),
                           Dialogs::TituloAviso))
        return;
    // The shortcut and the local connection go first; the connection comes back when
    // the installation fails and the program goes on.
    Biblioteca::ApagaAtalhoDesktop(QStringLiteral("Cupom Fiscal.lnk"));
    FDataModule->Conexao().close();
    QString script;
    try {
        const bool executavel = InstalaAtualizacao();
        Label6->setText(QStringLiteral("Atualização Realizada com Sucesso"));
        Label6->hide();
        // The script is written before the program is told to end, so a failure to write it is
        // still caught below, with the connection reopened and the cause shown in Label6.
        script = GravaScriptAtualizacao(ProgramaIntegracao(), executavel);
    } catch (const Exception& E) {
        FDataModule->Conexao().open();
        Label6->setText(QStringLiteral("Falha na Atualização: ") + E.Message());
        Label6->show();
        return;
    }
    Dorme(250);
    TAplicacao::Terminate(0);
    // A script that does not start is only logged; by now the end of the program has already been
    // requested.
    if (!ExecutaPrograma(script, QString(), false))
        qWarning().noquote() << "Atualização: não foi possível iniciar" << script;
    Dorme(250);
    try {
        // Puts back the desktop shortcut removed before the installation, pointing at the running
        // executable. A failure here is logged and changes nothing else.
        Biblioteca::CriaAtalhoDesktop(QCoreApplication::applicationFilePath(), QString(),
                                      QCoreApplication::applicationDirPath(), QStringLiteral("Cupom Fiscal"));
    } catch (const Exception& E) {
        qWarning().noquote() << E.Message();
    }
}

void TFCaixa::Timer5Timer()
{
    gTempoAtualizacao = gTempoAtualizacao.addSecs(-1);
    // From 00:00:05 the fifth tick reaches zero; the four before it return here.
    if (gTempoAtualizacao != QTime(0, 0, 0))
        return;
    Timer5->stop();
    // One update run at a time: if one is still going, this countdown ends without starting
    // another.
    if (Atualizacao::EmExecucao())
        return;
    (new Atualizacao)->start();
}

void TFCaixa::TmrIntegradorTimer() { Integrador::ContaSegundo(TmrIntegrador, Integrador::SaidaDoCaixa()); }

void TFCaixa::lblMsgClick() { Dialogs::MostraMensagem(lblMsg->text()); }

void TFCaixa::PegaConfiguracao() { gConfiguracao = TConfiguracaoController::PegaConfiguracao(); }

// Reads the configuration again while the program runs and applies only what changed, by comparing
// it with the earlier copy. Layout, decimals and scale take effect at once; changes to the
// printer's connection are only announced.
void TFCaixa::AplicaConfiguracao()
{
    // A copy, not a reference: PegaConfiguracao overwrites the global on the next line, and the
    // comparisons below need the old values.
    const TConfiguracaoVO antes = gConfiguracao;
    PegaConfiguracao();
    const TResolucaoVO& r = gConfiguracao.ResolucaoVO;
    const TResolucaoVO& a = antes.ResolucaoVO;
    // The layout is rebuilt only for a different resolution. SetResolucao comes before
    // ConfiguraCores, as in FormCreate.
    if (r.ResolucaoTela != a.ResolucaoTela || r.Largura != a.Largura || r.Altura != a.Altura) {
        SetResolucao();
        ConfiguraCores();
    }
    ConfiguraConstantes();
    // The fiscal printer keeps the connection it was started with (a coupon of the day
    // may be open on it): a new one takes effect at the next start, as the operator is told.
    QStringList impressora;
    if (gConfiguracao.PortaECF.trimmed() != antes.PortaECF.trimmed())
        impressora << QStringLiteral("Porta ECF");
    if (gConfiguracao.BitsPorSegundo != antes.BitsPorSegundo)
        impressora << QStringLiteral("Bits por Segundo");
    if (gConfiguracao.TimeOutECF != antes.TimeOutECF)
        impressora << QStringLiteral("TimeOut ECF");
    if (gConfiguracao.IntervaloECF != antes.IntervaloECF)
        impressora << QStringLiteral("Intervalo ECF");
    if (!impressora.isEmpty()) {
        // Taking out the last name lets the others be joined with commas and the last with "e":
        // three changes read "Porta ECF, TimeOut ECF e Intervalo ECF". With a single change the
        // list is empty afterwards, and that is what selects the singular sentence below.
        const QString ultimo = impressora.takeLast();
        const QString nomes = impressora.isEmpty() ? ultimo : impressora.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
        Dialogs::Informacao((impressora.isEmpty() ? QStringLiteral("A alteração de %1 vale") : QStringLiteral("As alterações de %1 valem")).arg(nomes) +
                            QStringLiteral(" a partir do próximo início do sistema."));
    }
    // The scale chosen runs from now on, or the one taken away stops.
    if (gConfiguracao.ConfiguracaoBalanca != antes.ConfiguracaoBalanca) {
        // The old scale is stopped before the new settings are used. When the model is balNenhum
        // nothing is connected afterwards, and the scale simply stays off.
        if (ZIVoBAL1->Ativo())
            ZIVoBAL1->Desativar();
        if (TConfiguracaoController::ModeloBalanca(gConfiguracao.BalancaModelo) != balNenhum) {
            try {
                ConectaComBalanca();
            } catch (...) {
                Dialogs::Informacao(QStringLiteral("Balança não conectada ou desligada!"));
            }
        }
    }
}

void TFCaixa::ConfiguraConstantes()
{
    Biblioteca::gDecimaisQuantidade = gConfiguracao.DecimaisQuantidade;
    Biblioteca::gDecimaisValor = gConfiguracao.DecimaisValor;
    // The in-store label mask of the terminal (the manual invoice screen decodes with it too).
    ZIVoInStore1->SetCodificacao(gConfiguracao.BalancaTipoConfiguracaoBalanca.trimmed());
}

// Sets the lasting text of the status line. The copy in gMensagemStatus is what
// ExportaParaRetaguarda restores after showing a message of its own. An empty text hides the line.
void TFCaixa::MostraStatus(const QString& Texto)
{
    labelMensagens->setText(Texto);
    labelMensagens->setVisible(!Texto.isEmpty());
    gMensagemStatus = Texto;
}

// The terminal's own state comes first: a sale in progress or consultation only is reported
// without asking the database. In the other states the open movement decides, and a failed read is
// reported as consultation only without changing gEstadoTerminal.
QString TFCaixa::StatusDoCaixa()
{
    if (gEstadoTerminal == 1)
        return QStringLiteral("Venda em andamento...");
    if (gEstadoTerminal == 3)
        return QStringLiteral("Terminal em Estado Somente Consulta");
    // The movement as the database holds it: the day's Z closed it whatever the screen
    // last read.
    TMovimentoVO aberto;
    try {
        aberto = TMovimentoController::MovimentoAberto();
    } catch (const Exception& e) {
        qWarning().noquote() << "Movimento não lido para o status:" << e.Message();
        return QStringLiteral("Terminal em Estado Somente Consulta");
    }
    // Id 0 is the empty record, meaning that no movement is open.
    if (aberto.Id == 0)
        return QStringLiteral("CAIXA FECHADO");
    return aberto.Status == QLatin1String("T") ? QStringLiteral("SAIDA TEMPORÁRIA") : QStringLiteral("CAIXA ABERTO");
}

// Refreshes gMovimento from the database. Returns false only when the read failed, in which case
// gMovimento keeps its old value and the terminal goes to consultation only; no open movement is a
// success with Id 0.
bool TFCaixa::LeMovimentoAberto()
{
    try {
        gMovimento = TMovimentoController::MovimentoAberto();
    } catch (const Exception& e) {
        FalhaDeLeitura(e.Message());
        return false;
    }
    // Without an open movement these three globals keep their earlier values, so gMovimento.Id is
    // the one to test for an open movement.
    if (gMovimento.Id != 0) {
        gIdOperador = gMovimento.IdOperador;
        gIdCaixa = gMovimento.IdCaixa;
        gIdMovimento = gMovimento.Id;
    }
    return true;
}

// Puts the terminal into consultation only and shows the cause on the screen. The state, the log
// and the labels are renewed on each call, but the dialog is skipped while the cause is the same
// as last time, so that a read repeated by a timer does not stop the operator again and again.
void TFCaixa::FalhaDeLeitura(const QString& Causa)
{
    gEstadoTerminal = 3;
    qWarning().noquote() << "Leitura do banco de dados:" << Causa;
    lblMsg->setText(Causa);
    lblMsg->show();
    MostraStatus(QStringLiteral("Terminal em Estado Somente Consulta"));
    if (FFalhaLeitura == Causa)
        return;
    FFalhaLeitura = Causa;
    Dialogs::Erro(Causa + QStringLiteral("\nAplicação será aberta para somente consulta."));
}

void TFCaixa::AtualizaTotaisTabelas()
{
    if (FDataModule)
        FDataModule->AtualizaQtdeTotais();
}

// Runs the export window for one script file, or without a file name for the kind in Tipo alone. A
// named file that is not in the Script folder, or a terminal without integration, ends the call
// before anything is shown.
void TFCaixa::ExportaParaRetaguarda(const QString& Arquivo, int Tipo)
{
    // Held, like the pause below, by a local object, so both are released on the early returns and
    // when an exception leaves the method.
    const TOcupado ocupado(*this);
    // The back-office poll waits for the export, whatever happens.
    const TPausaCarga pausa(*this);
    if (!Arquivo.isEmpty() && !QFileInfo(CaminhoLocal(QStringLiteral("Script\\") + Arquivo)).isFile())
        return;
    if (gConfiguracao.UsaIntegracao != 1)
        return;
    labelMensagens->setText(QStringLiteral("Aguarde..., Exportando Dados"));
    labelMensagens->show();
    // Lets the message be painted before the export takes over.
    QCoreApplication::processEvents();
    // The status line gets its own text back afterwards.
    struct TLimpa {
        QLabel* Label;
        // A destructor does this so the text also comes back after an exception. The object is
        // declared before the export window and is therefore destroyed after it. It reads
        // gMensagemStatus at that moment, so a status set during the export is the one shown.
        ~TLimpa()
        {
            Label->setText(gMensagemStatus);
            Label->setVisible(!gMensagemStatus.isEmpty());
        }
    } limpa{labelMensagens};
    // The window closes by itself: what is typed meanwhile (the next code) is the sale's.
    TFCargaPDV carga(this);
    RepassaTeclas(carga);
    carga.Tipo = Tipo;
    carga.NomeArquivo = Arquivo;
    Dialogs::Executa(carga);
    QCoreApplication::processEvents();
}

void TFCaixa::closeEvent(QCloseEvent* Evento)
try {
    // Refused to begin with, so that each early return, and an exception too, leaves the window
    // open; only the last steps accept it.
    Evento->ignore();
    // Closing is allowed only in state 0 and in state 3, consultation only.
    if (gEstadoTerminal != 0 && gEstadoTerminal != 3) {
        Dialogs::Informacao(QStringLiteral("Existe uma venda em andamento."));
        return;
    }
    if (!Dialogs::Pergunta(QStringLiteral("Tem Certeza Que Deseja Sair do Sistema?"), QStringLiteral("Sair do Sistema")))
        return;
    // The printer is released before the program is told to end, and only once the operator has
    // confirmed.
    if (FDataModule)
        FDataModule->ZIVoECF->Desativar();
    TAplicacao::Terminate(0);
    Evento->accept();
    done(QDialog::Accepted);
} catch (...) {
    FalhaNaEntrada();
}
