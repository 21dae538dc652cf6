/*
 * Shows 80 table places and keeps them in step with the open order lines in the database. The
 * constructor builds the widgets, reads the company and settings, and does the first
 * AtualizaMapaMesas; after that Timer1 repeats it. FValor holds the value last shown for each
 * place, written through GravaValor, and tells a refresh which places may have to be cleared.
 * Clicks arrive through eventFilter and keys through keyPressEvent, and lead to MostraMesa or, by
 * the popup, to Bloqueia. ZeraMesa, Preenc and ColocaTag change a place without a query.
 */
#include "UMesas.h"

#include "BibliotecaBanco.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "IniFile.h"
#include "MesaController.h"
#include "Relogio.h"
#include "UAdicionaItem.h"
#include "UCaixa.h"
#include "UConsMesa.h"
#include "UDataModule.h"
#include "UTouch.h"
#include "EntradaQt.h"
#include "GlobalDaTela.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSqlQuery>
#include <QTimer>

namespace {

using ConsultaBanco::Executa;

// A table picture: a round table of colour Cor on a light square.
QPixmap Figura(const QColor& Cor)
{
    QPixmap p(56, 40);
    // A new pixmap has undefined content, so it is cleared before drawing; its 56 by 40 size is
    // that of the picture labels.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Cor.darker(160), 2));
    g.setBrush(Cor);
    g.drawEllipse(QRect(10, 4, 36, 32));
    return p;
}

// Drops the seconds: "12:34:56" becomes "12:34"; a shorter text stays as it is.
QString Hint(const QString& Hora) { return Hora.left(5); }

}  // namespace

TFrmMesas::TFrmMesas(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmMesas"));
    setWindowTitle(QStringLiteral("Quellvar - Cotrole de Mesas  (F8 - Consulta Mesas Abertas  /  F11 - Consulta Mesas)"));
    setFixedSize(993, 733);
    setStyleSheet(QStringLiteral("TFrmMesas { background: #e8eef4; }"));
    ImageP100 = Figura(QColor(0x4c, 0xaf, 0x50));
    ImageP101 = Figura(QColor(0xe5, 0x39, 0x35));
    ImageP102 = Figura(QColor(0x75, 0x75, 0x75));

    PopupMenu1 = new QMenu(this);
    Liga(PopupMenu1->addAction(QStringLiteral("Bloquear Mesa")), &QAction::triggered, this,
            &TFrmMesas::BloquearMesa1Click);
    Liga(PopupMenu1->addAction(QStringLiteral("Desbloquear Mesa")), &QAction::triggered, this,
            &TFrmMesas::DesbloquearMesa1Click);

    // Ten places a row, eight rows.
    for (int n = 1; n <= Lugares; ++n) {
        // Index n is the table number, so slot 0 of the arrays stays null. Place 23 gets x = 4 + 2
        // * 99 = 202 and y = 4 + 2 * 86 = 176; place 80 ends at 990 by 688, inside the 993 wide
        // window and above Panel2 at 703.
        const int x = 4 + ((n - 1) % 10) * 99;
        const int y = 4 + ((n - 1) / 10) * 86;
        Shape[n] = new QFrame(this);
        Shape[n]->setObjectName(QStringLiteral("Shape%1").arg(n));
        Shape[n]->setGeometry(x, y, 95, 82);
        Shape[n]->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #7a8da0; border-radius: 8px; }"));
        Image[n] = new QLabel(this);
        Image[n]->setObjectName(QStringLiteral("Image%1").arg(n));
        Image[n]->setProperty("Tag", n);
        Image[n]->setGeometry(x + 20, y + 6, 56, 40);
        Image[n]->setCursor(Qt::PointingHandCursor);
        Image[n]->setAttribute(Qt::WA_TranslucentBackground);
        Image[n]->installEventFilter(this);
        Label[n] = new QLabel(this);
        Label[n]->setObjectName(QStringLiteral("Label%1").arg(n));
        Label[n]->setGeometry(x + 4, y + 2, 24, 16);
        Label[n]->setStyleSheet(QStringLiteral("color: blue; font-weight: bold; font-size: 9pt;"));
        JvCalcEdit[n] = new QLineEdit(this);
        JvCalcEdit[n]->setObjectName(QStringLiteral("JvCalcEdit%1").arg(n));
        JvCalcEdit[n]->setGeometry(x + 8, y + 52, 79, 22);
        JvCalcEdit[n]->setReadOnly(true);
        JvCalcEdit[n]->setFrame(false);
        JvCalcEdit[n]->setAlignment(Qt::AlignCenter);
        JvCalcEdit[n]->setFocusPolicy(Qt::NoFocus);
    }
    // Created after the places, so it lies on top of them when shown.
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(150, 250, 693, 160);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setWordWrap(true);
    Panel1->setStyleSheet(QStringLiteral("background: #fff3cd; border: 2px solid #c0392b; font: bold 13pt;"));
    Panel1->hide();
    Panel2 = new QLabel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, 703, 993, 30);
    Panel2->setStyleSheet(QStringLiteral("background: #1f3b5a; color: white; padding-left: 8px;"));
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Hidden: ticking it from code asks for the table in gMesaConsulta to be opened.
    CheckBox1->hide();
    Liga(CheckBox1, &QCheckBox::toggled, this, &TFrmMesas::CheckBox1Click);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    Liga(Timer1, &QTimer::timeout, this, &TFrmMesas::Timer1Timer);
    const TGlobalDaTela<TFrmMesas> global(FrmMesas, this);

    PegaEmpresa();
    PedidosAntigo();
    LerIni();
    AjustaGenerator();
    for (int n = 1; n <= Lugares; ++n) {
        Image[n]->setPixmap(ImageP100);
        Image[n]->setEnabled(true);
        Label[n]->setText(QString::number(n));
        GravaValor(n, Currency());
    }
    AtualizaMapaMesas();
}

TFrmMesas::~TFrmMesas()
{
    if (FrmMesas == this)
        FrmMesas = nullptr;
}

void TFrmMesas::done(int Resultado)
try {
    // QDialog sends accept, reject and the window's close button through done, which may run more
    // than once; FFechada lets FCaixa be told a single time.
    if (!FFechada && gOrigemChamada == QLatin1String("MESA") && FCaixa)
        FCaixa->CheckBox3->setChecked(true);
    FFechada = true;
    Timer1->stop();
    QDialog::done(Resultado);
} catch (...) {
    FalhaNaEntrada();
}

void TFrmMesas::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move((tela->geometry().width() - width()) / 2, 0);
    FormActivate();
} catch (...) {
    FalhaNaEntrada();
}

void TFrmMesas::PegaEmpresa()
{
    Empresa = TEmpresaMesa();
    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, QStringLiteral("select RAZAO, CNPJ, IE, ENDERECO, NUMERO, BAIRRO, CIDADE, ESTADO, CEP, LOGOTIPO "
                              "from TBEMPRESA order by ID"));
    if (!q.next())
        return;
    const auto t = [&q](int i) { return ConsultaBanco::Texto(q.value(i)); };
    // The order must match the fields of TEmpresaMesa: ten columns fill nine fields, because
    // ENDERECO and NUMERO are joined, as in "Rua A,10".
    Empresa = {t(0), t(1), t(2), t(3) + QStringLiteral(",") + t(4), t(5), t(6), t(7), t(8), t(9)};
}

void TFrmMesas::PedidosAntigo()
{
    // The orders of earlier days go; the id sequence is left alone (other tills may be inserting).
    try {
        QSqlQuery q(ConsultaBanco::Balcao());
        Executa(q, QStringLiteral("delete from TBLPEDIDO where DATA < ?"), {Hoje()});
    } catch (const std::exception&) {
    }
}

void TFrmMesas::AjustaGenerator()
{
    // Nothing: the order ids keep counting whatever is deleted, so that a till inserting
    // meanwhile never gets an id twice.
}

void TFrmMesas::LerIni()
{
    QtdeMesas = 80;
    Couver = Currency();
    const QString arquivo = PastaPrograma() + QStringLiteral("Configuracao.ini");
    if (!QFile::exists(arquivo))
        return;
    // A key that is empty or no number keeps the value of an absent file.
    const TIniFile ini(arquivo);
    bool ok = false;
    const int qtde = ini.ReadString(QStringLiteral("MESAS"), QStringLiteral("QTDE")).trimmed().toInt(&ok);
    if (ok)
        QtdeMesas = qtde;
    Couver = StrToCurrDef(ini.ReadString(QStringLiteral("MESAS"), QStringLiteral("COUVER")).trimmed(), Currency());
}

void TFrmMesas::FormActivate()
{
    gNomeComputador = Biblioteca::NomeComputador();
    if (FDataModule)
        FDataModule->ConfiguracoesdoSistema();
    try {
        QSqlQuery q(ConsultaBanco::Balcao());
        Executa(q, QStringLiteral("select count(*) from TBCOMANDA_CABECALHO where STATUS = 'A' and DATA_ABERT < ?"),
                {Hoje()});
        if (q.next() && q.value(0).toInt() > 0) {
            Panel1->setText(QStringLiteral("Existe(m) Mesa(s) aberta(s) do dia anterior\r\n\r\nAbra o sistema Frente "
                                           "de caixa e emita o cupom para poder liberar as mesas"));
            Panel1->show();
            DesabilitaMesas();
        }
    } catch (const std::exception&) {
    }
    Timer1->start();
    Panel2->clear();
}

void TFrmMesas::keyPressEvent(QKeyEvent* Evento)
try {
    if (Evento->key() == Qt::Key_F11) {
        const QString texto = Dialogs::InputBox(QStringLiteral("Constrole de Mesas"),
                                                QStringLiteral("Informe o Número da Mesa: "), QStringLiteral("100"))
                                  .trimmed();
        // An empty answer or one that is no number opens nothing.
        bool ok = false;
        const int mesa = texto.toInt(&ok);
        if (ok)
            MostraMesa(mesa);
        return;
    }
    if (Evento->key() == Qt::Key_F8) {
        TFrmConsMesa lista(this);
        Dialogs::Executa(lista);
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

bool TFrmMesas::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() == QEvent::MouseButtonPress) {
        const int n = Objeto->property("Tag").toInt();
        if (n > 0) {
            const auto* m = static_cast<QMouseEvent*>(Evento);
            // Must come before the popup: it records the place in FImagemPopup, which the menu's
            // actions read later, as popup returns at once.
            ImagemMouseDown(n, m->button());
            if (m->button() == Qt::RightButton)
                PopupMenu1->popup(m->globalPosition().toPoint());
            else if (m->button() == Qt::LeftButton)
                ImagemClick(n);
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}

void TFrmMesas::ImagemClick(int N)
{
    // The filter sees the press before the label's own handling, so a disabled place has to be
    // refused here.
    if (TemLugar(N) && Image[N]->isEnabled())
        MostraMesa(Image[N]->property("Tag").toInt());
}

void TFrmMesas::ImagemMouseDown(int N, Qt::MouseButton Botao)
{
    if (Botao != Qt::RightButton)
        return;
    if (!TemLugar(N) || !Image[N]->isEnabled()) {
        // The menu still opens over a disabled place; the empty name makes Bloqueia do nothing.
        FImagemPopup.clear();
        return;
    }
    FImagemPopup = Image[N]->objectName();
    ItemClick(FImagemPopup);
}

void TFrmMesas::ItemClick(const QString& NomeImagem)
{
    // Walks back over the digits at the end: for "Image12" i goes from 7 to 5 and mid(5) gives 12.
    // A name without them gives 0.
    int i = NomeImagem.size();
    while (i > 0 && NomeImagem[i - 1].isDigit())
        --i;
    gMesaAtual = NomeImagem.mid(i).toInt();
}

void TFrmMesas::Timer1Timer()
{
    // FTique runs 0, 1, 2, so with the one second interval a refresh comes about every three
    // seconds.
    if (FTique == 2) {
        AtualizaMapaMesas();
        FTique = 0;
    } else {
        ++FTique;
    }
}

void TFrmMesas::CheckBox1Click()
{
    if (!CheckBox1->isChecked())
        return;
    // Unticked before the table opens, so the next tick is a change again and emits toggled. This
    // line calls the method once more, which ends at the test above.
    CheckBox1->setChecked(false);
    if (gMesaConsulta.trimmed().isEmpty())
        return;
    bool ok = false;
    const int mesa = gMesaConsulta.trimmed().toInt(&ok);
    if (ok)
        MostraMesa(mesa);
}

void TFrmMesas::Bloqueia(const QString& Pergunta, const QString& Valor)
{
    // Over the background the popup names no table: nothing changes.
    if (!FImagemPopup.startsWith(QLatin1String("Image")))
        return;
    const QString mesa = FImagemPopup.mid(5);
    if (Dialogs::Mensagem(Pergunta + mesa + QStringLiteral(" ?"), QStringLiteral("Avido do Sistema..."),
                          Dialogs::icPergunta, Dialogs::btYesNo) != Dialogs::mrYes)
        return;
    QSqlQuery q(ConsultaBanco::Balcao());
    // The block is stored on the open lines, so for a table without them this changes nothing.
    Executa(q, QStringLiteral("update TBCOMANDA_DETALHE set BLOQUEADO = ? where MESA = ? and STATUS = 'A'"),
            {Valor, StrToInt(mesa)});
    AtualizaMapaMesas();
}

void TFrmMesas::BloquearMesa1Click() { Bloqueia(QStringLiteral("Deseja Bloquear a Mesa: "), QStringLiteral("SIM")); }

void TFrmMesas::DesbloquearMesa1Click()
{
    Bloqueia(QStringLiteral("Deseja Desbloquear a Mesa: "), QStringLiteral("NAO"));
}

void TFrmMesas::AtualizaMapaMesas()
{
    // The places with a value are collected, then each table the query returns is taken out, and
    // what is left has no open lines. With values on 3 and 7 and a row for 7 alone, FZera ends as
    // {3} and place 3 is cleared.
    FZera.clear();
    for (int n = 1; n <= Lugares; ++n)
        if (FValor[n] > Currency())
            FZera.insert(n);
    Timer1->stop();
    try {
        QSqlQuery q(ConsultaBanco::Balcao());
        // Set before the query runs, so that the driver can deliver the sum as text and not as a
        // rounded double.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // Without coalesce a NULL ACRESCIMO would make the whole line NULL and sum would leave its
        // TOTAL out.
        Executa(q, QStringLiteral("select MESA, HORA_ABERT, BLOQUEADO, sum(coalesce(TOTAL, 0) + coalesce(ACRESCIMO, 0)) "
                                  "from TBCOMANDA_DETALHE where STATUS = 'A' group by MESA, HORA_ABERT, BLOQUEADO "
                                  "order by MESA"));
        while (q.next()) {
            const int mesa = q.value(0).toInt();
            // Tables above 80 can be opened with F11 but have no place; the test also guards the
            // array indexes.
            if (!TemLugar(mesa))
                continue;
            const Currency soma = ConsultaBanco::Moeda(q.value(3));
            if (soma == Currency())
                Image[mesa]->setPixmap(ImageP100);
            else if (FValor[mesa] > Currency())
                Image[mesa]->setPixmap(ImageP101);
            GravaValor(mesa, soma);
            // Comes after the picture is chosen, since a blocked table must end with the blocked
            // one whatever its total.
            if (ConsultaBanco::Texto(q.value(2)) == QLatin1String("SIM"))
                DesabilitaMesa(mesa);
            FZera.remove(mesa);
        }
    } catch (const std::exception&) {
    }
    FTique = 0;
    // Starts the timer even if it was not running, so the constructor's refresh already sets it
    // going; with FTique at 0 the next refresh is three full ticks away.
    Timer1->start();
    for (int mesa : std::as_const(FZera))
        ZeraMesa(mesa);
}

void TFrmMesas::DesabilitaMesas()
{
    for (int n = 1; n <= Lugares; ++n)
        Image[n]->setEnabled(false);
}

void TFrmMesas::MostraMesa(int Mesa)
{
    // A table another till is charging takes no change here: its till is named instead.
    if (const QString cobranca = TMesaController::MesaEmCobranca(Mesa); !cobranca.isEmpty()) {
        Dialogs::Informacao(cobranca);
        return;
    }
    // If the global pointer of the chosen order screen is set, one already exists and the request
    // is dropped.
    if (gRetTOUCH == QLatin1String("SIM")) {
        if (FrmTouch)
            return;
        TFrmTouch toque(this);
        toque.IDMesa->setText(QString::number(Mesa));
        gMesaAtual = Mesa;
        Dialogs::Executa(toque);
        return;
    }
    if (FrmAdicionaItem)
        return;
    TFrmAdicionaItem entrada(this);
    entrada.IDMesa->setText(QString::number(Mesa));
    gMesaAtual = Mesa;
    Dialogs::Executa(entrada);
}

void TFrmMesas::ZeraMesa(int ID)
{
    // A place already at zero is left as it is, picture included, so a blocked table without value
    // keeps its mark.
    if (!TemLugar(ID) || FValor[ID] <= Currency())
        return;
    GravaValor(ID, Currency());
    Image[ID]->setPixmap(ImageP100);
    Image[ID]->setToolTip(QString());
    Image[ID]->setEnabled(true);
}

void TFrmMesas::Preenc(int ID, const QString& Hora, Currency VL)
{
    if (!TemLugar(ID))
        return;
    // A value other than zero, a negative one too, gets the open picture.
    Image[ID]->setPixmap(VL != Currency() ? ImageP101 : ImageP100);
    Image[ID]->setToolTip(Hint(Hora));
    Image[ID]->setEnabled(true);
    GravaValor(ID, VL);
}

void TFrmMesas::ColocaTag(int ID, const QString& Hora)
{
    if (!TemLugar(ID))
        return;
    // Marks the place as open but leaves the value alone, so FValor may still be zero.
    Image[ID]->setPixmap(ImageP101);
    Image[ID]->setToolTip(Hint(Hora));
}

void TFrmMesas::DesabilitaMesa(int ID)
{
    if (!TemLugar(ID))
        return;
    Image[ID]->setPixmap(ImageP102);
    // Stays enabled: ImagemMouseDown refuses a disabled place, and a blocked table could then not
    // be right-clicked to unblock it.
    Image[ID]->setEnabled(true);
    Image[ID]->setToolTip(QString());
}

Currency TFrmMesas::RetornaValorMesa(int ID) const { return TemLugar(ID) ? FValor[ID] : Currency(); }

bool TFrmMesas::RetornaControle(int ID)
{
    QSqlQuery q(ConsultaBanco::Balcao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The group by matters for a table without open lines: it gives no row, where a bare sum would
    // give one row holding NULL. As the database is asked and not FValor, this works for tables
    // above 80 too.
    Executa(q, QStringLiteral("select sum(coalesce(TOTAL, 0) + coalesce(ACRESCIMO, 0)) from TBCOMANDA_DETALHE "
                              "where MESA = ? and STATUS = 'A' group by MESA, HORA_ABERT, BLOQUEADO"),
            {ID});
    return q.next() && ConsultaBanco::Moeda(q.value(0)) > Currency();
}

// The hour is kept in the hint itself, so it is empty after ZeraMesa clears a place or
// DesabilitaMesa marks it.
QString TFrmMesas::RetornaHora(int ID) const { return TemLugar(ID) ? Image[ID]->toolTip() : QString(); }

void TFrmMesas::FechaMesaSM(int ID)
{
    try {
        QSqlQuery q(ConsultaBanco::Balcao());
        // Removes only headers opened today; one from an earlier day stays and, while its STATUS
        // is 'A', is still counted by FormActivate.
        Executa(q, QStringLiteral("delete from TBCOMANDA_CABECALHO where MESA = ? and DATA_ABERT = ?"), {ID, Hoje()});
    } catch (const std::exception&) {
    }
}

void TFrmMesas::GravaValor(int ID, Currency VL)
{
    if (!TemLugar(ID))
        return;
    // FValor is written nowhere else, which keeps the number and the text in its box equal.
    FValor[ID] = VL;
    JvCalcEdit[ID]->setText(FormatCurr(QStringLiteral("#,##0.00"), VL));
}
