/*
 * Registers a technician's intervention on a pump nozzle. Leaving the nozzle and seal fields turns
 * the typed numbers into database ids kept in the dialog, and saving uses those ids, not the typed
 * numbers, for the rows it links. The save writes the intervention, its movement and the nozzle's
 * new totaliser in one transaction, which at a station of several tills is confirmed only after
 * the back office has recorded the jump. Each way out of the dialog puts the global gEmIntervencao
 * back to "N".
 */
#include "uIntervecao.h"

#include "AbastecimentoInterno.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "PreVendaController.h"
#include "Relogio.h"
#include "EntradaQt.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTimeEdit>

namespace {

// Creates a line edit owned by Pai. The object name is read as Latin-1, so Nome should stay plain
// ASCII.
QLineEdit* Campo(QWidget* Pai, const char* Nome)
{
    auto* e = new QLineEdit(Pai);
    e->setObjectName(QLatin1String(Nome));
    return e;
}

}  // namespace

TFIntervecao::TFIntervecao(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FIntervecao"));
    setWindowTitle(QStringLiteral("Cadastro de Intervenção"));
    setFixedSize(704, 368);
    // Needs the fixed size set above, since rect() depends on it. On an available area of 1920 x
    // 1040 the centre is (959, 519); less the dialog's own centre (351, 183), the top left corner
    // goes to (608, 336). Without a screen the position is left to the window system.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    CNPJ_EMPRESA = Campo(this, "CNPJ_EMPRESA");
    CPF_INTERVENTOR = Campo(this, "CPF_INTERVENTOR");
    NOME_INTERVENTOR = Campo(this, "NOME_INTERVENTOR");
    // Read once, so both date fields start on the same day even if the dialog is built around
    // midnight.
    const QDate hoje = Agora().date();
    DATA_INTERVENCAO = new QDateEdit(hoje, this);
    DATA_INTERVENCAO->setObjectName(QStringLiteral("DATA_INTERVENCAO"));
    NUMERO_INTERVENCAO = Campo(this, "NUMERO_INTERVENCAO");
    MOTIVO_INTERVENCAO = Campo(this, "MOTIVO_INTERVENCAO");
    OBS = Campo(this, "OBS");
    NUMERO_BOMBA = Campo(this, "NUMERO_BOMBA");
    NUMERO_BICO = Campo(this, "NUMERO_BICO");
    lacreRem = Campo(this, "lacreRem");
    LacreAplicado = Campo(this, "LacreAplicado");
    PARECER_TECNICO = Campo(this, "PARECER_TECNICO");
    DATA_SUBSTITUICAO = new QDateEdit(hoje, this);
    DATA_SUBSTITUICAO->setObjectName(QStringLiteral("DATA_SUBSTITUICAO"));
    HORA_SUBSTITUICAO = new QTimeEdit(Agora().time(), this);
    HORA_SUBSTITUICAO->setObjectName(QStringLiteral("HORA_SUBSTITUICAO"));
    HORA_SUBSTITUICAO->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    ENCERRANTE_ANTERIOR = Campo(this, "ENCERRANTE_ANTERIOR");
    // Disabled because NUMERO_BICOExit fills it from the nozzle's record. It stays empty until a
    // nozzle has been found, and the save refuses empty fields.
    ENCERRANTE_ANTERIOR->setEnabled(false);
    ENCERRANTE_ANTERIOR->setAlignment(Qt::AlignRight);
    // The terminal reads no pump: the technician types the totaliser after the job.
    ENCERRANTE_POSTERIOR = Campo(this, "ENCERRANTE_POSTERIOR");
    ENCERRANTE_POSTERIOR->setAlignment(Qt::AlignRight);
    QFont negrito = ENCERRANTE_POSTERIOR->font();
    negrito.setBold(true);
    ENCERRANTE_POSTERIOR->setFont(negrito);
    BitBtn2 = new QPushButton(QStringLiteral("..."), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(QStringLiteral("Salvar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    auto* grade = new QGridLayout(this);
    // Each logical row takes two grid rows, the label above its field: Linha 3 puts the label in
    // grid row 6 and the field in row 7. Linha 4 ends at row 9, which is why the last fields below
    // are placed by hand in rows 10 and 11.
    auto poe = [&](int Linha, int Coluna, const char* Rotulo, QWidget* W) {
        grade->addWidget(new QLabel(QString::fromUtf8(Rotulo), this), Linha * 2, Coluna);
        grade->addWidget(W, Linha * 2 + 1, Coluna);
    };
    poe(0, 0, "CNPJ:", CNPJ_EMPRESA);
    poe(0, 1, "CPF Interventor:", CPF_INTERVENTOR);
    poe(0, 2, "Nome Interventor", NOME_INTERVENTOR);
    poe(1, 0, "Data da Intervenção", DATA_INTERVENCAO);
    poe(1, 1, "Numero da Intervenção", NUMERO_INTERVENCAO);
    poe(1, 2, "Motivo Intervenção", MOTIVO_INTERVENCAO);
    poe(2, 0, "Observação", OBS);
    poe(2, 1, "Numero da Bomba", NUMERO_BOMBA);
    poe(2, 2, "Numero do Bico", NUMERO_BICO);
    poe(3, 0, "Lacre Removido", lacreRem);
    poe(3, 1, "Lacre Aplicado", LacreAplicado);
    poe(3, 2, "Parcer Técnico", PARECER_TECNICO);
    poe(4, 0, "Data Substituição", DATA_SUBSTITUICAO);
    poe(4, 1, "Hora Substituição", HORA_SUBSTITUICAO);
    poe(4, 2, "Encerrante Anterior", ENCERRANTE_ANTERIOR);
    // The pump reading's button beside the totaliser it would fill.
    auto* posterior = new QHBoxLayout;
    posterior->addWidget(ENCERRANTE_POSTERIOR, 1);
    posterior->addWidget(BitBtn2);
    grade->addWidget(new QLabel(QStringLiteral("Encerrante Posterior"), this), 10, 0);
    grade->addLayout(posterior, 11, 0);
    grade->addWidget(BitBtn1, 11, 2);
    // Tab follows the screen, row by row, then the two buttons.
    QWidget* ordem[] = {CNPJ_EMPRESA,      CPF_INTERVENTOR,   NOME_INTERVENTOR, DATA_INTERVENCAO,   NUMERO_INTERVENCAO,
                        MOTIVO_INTERVENCAO, OBS,               NUMERO_BOMBA,     NUMERO_BICO,        lacreRem,
                        LacreAplicado,     PARECER_TECNICO,   DATA_SUBSTITUICAO, HORA_SUBSTITUICAO, ENCERRANTE_ANTERIOR,
                        ENCERRANTE_POSTERIOR, BitBtn2,        BitBtn1};
    // setTabOrder links one pair at a time, so the chain has to be built from the first widget to
    // the last. A new field must be added to the array at its place on the screen.
    for (std::size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    CNPJ_EMPRESA->setFocus();
    // Tab leaves a date or a time for the next field (their parts are typed in turn, or
    // moved between with the arrows), as it leaves the other fields.
    for (QWidget* data : {static_cast<QWidget*>(DATA_INTERVENCAO), static_cast<QWidget*>(DATA_SUBSTITUICAO),
                          static_cast<QWidget*>(HORA_SUBSTITUICAO)}) {
        // The filter goes on the widget and on its inner editors, so that Tab is caught whichever
        // of them receives the key.
        data->installEventFilter(this);
        for (QWidget* editor : data->findChildren<QWidget*>())
            editor->installEventFilter(this);
    }

    // editingFinished comes on Enter and on loss of focus. An empty nozzle number is let through
    // without a message, so the user can pass over the field; the save still demands it.
    Liga(NUMERO_BICO, &QLineEdit::editingFinished, this, [this] {
        if (!NUMERO_BICO->text().isEmpty())
            NUMERO_BICOExit();
    });
    Liga(lacreRem, &QLineEdit::editingFinished, this, [this] { lacreRemExit(); });
    Liga(LacreAplicado, &QLineEdit::editingFinished, this, [this] { LacreAplicadoExit(); });
    Liga(BitBtn2, &QPushButton::clicked, this, &TFIntervecao::BitBtn2Click);
    Liga(BitBtn1, &QPushButton::clicked, this, &TFIntervecao::BitBtn1Click);

    // Runs inside the constructor, so the pending fuelings are handled before the technician can
    // save a new totaliser.
    TPreVendaController::EmiteABAPendentes();
}

// Covers a dialog destroyed without having been closed; closeEvent and done do the same for the
// other ways out.
TFIntervecao::~TFIntervecao() { gEmIntervencao = QStringLiteral("N"); }

// Looks the typed nozzle up together with its pump, keeps both ids for the save and fills in the
// pump number and the previous totaliser. On failure it shows a message and returns the focus to
// the field.
bool TFIntervecao::NUMERO_BICOExit()
{
    // A nozzle's number is a whole number: any other text names no nozzle.
    bool numero = false;
    const int bico = NUMERO_BICO->text().trimmed().toInt(&numero);
    QSqlQuery q(ConsultaBanco::Local());
    // Has the driver hand over decimals as text instead of as a double, so a totaliser is not
    // rounded while being fetched.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (numero)
        ConsultaBanco::Executa(q, QStringLiteral("SELECT B.ID, O.ID, B.NUMERO_BICO, O.NUMERO_BOMBA, B.NUMERO_LOGICO, "
                                                 "B.ENCERRANTE_FINAL FROM BICO B INNER JOIN BOMBA O ON O.ID = B.ID_BOMBA "
                                                 "WHERE B.NUMERO_BICO = ?"),
                               {bico});
    // The order of the test matters: when the text is no number the query was not run, and
    // q.next() is skipped.
    if (!numero || !q.next()) {
        Dialogs::MostraMensagem(QStringLiteral("Registro não encontrado"));
        NUMERO_BICO->setFocus();
        return false;
    }
    FIdBico = q.value(0).toInt();
    FIdBomba = q.value(1).toInt();
    FCanal = q.value(4).toString();
    NUMERO_BOMBA->setText(q.value(3).toString());
    // The save reads this text back with StrToFloat, so both conversions must agree on the number
    // format.
    ENCERRANTE_ANTERIOR->setText(FloatToStr(ConsultaBanco::Numero(q.value(5))));
    return true;
}

// Shared lookup of the two seal fields: Vazio is the message for an empty field, and Id is written
// only when the seal exists. An empty field does not take the focus back, so the user can move on;
// an unknown number does.
bool TFIntervecao::ProcuraLacre(QLineEdit* Edit, const QString& Vazio, int& Id)
{
    if (Edit->text().trimmed().isEmpty()) {
        Dialogs::MostraMensagem(Vazio);
        return false;
    }
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q, QStringLiteral("SELECT ID FROM LACRE WHERE NUMERO_LACRE = ?"), {Edit->text().trimmed()});
    if (!q.next()) {
        Dialogs::MostraMensagem(QStringLiteral("Registro não encontrado"));
        Edit->setFocus();
        return false;
    }
    Id = q.value(0).toInt();
    return true;
}

bool TFIntervecao::lacreRemExit()
{
    return ProcuraLacre(lacreRem, QStringLiteral("Favor Preecher o campo."), FIdLacreRemovido);
}

bool TFIntervecao::LacreAplicadoExit()
{
    return ProcuraLacre(LacreAplicado, QStringLiteral("Preecher Dados..."), FIdLacreAplicado);
}

void TFIntervecao::BitBtn2Click() { Dialogs::MostraMensagem(QStringLiteral("Verifique o cabo serial")); }

// Checks the fields, stores everything in one transaction and closes the dialog only on success.
// With a previous totaliser of 1500 and a typed one of 1620, the movement records both, the
// nozzle's ENCERRANTE_FINAL becomes 1620, and the next intervention on it starts from 1620.
void TFIntervecao::BitBtn1Click()
{
    // The two dates and the time are not in the list because their editors always hold a value.
    for (const QLineEdit* e : {CNPJ_EMPRESA, CPF_INTERVENTOR, NOME_INTERVENTOR, NUMERO_INTERVENCAO, MOTIVO_INTERVENCAO,
                               OBS, NUMERO_BICO, NUMERO_BOMBA, lacreRem, LacreAplicado, PARECER_TECNICO,
                               ENCERRANTE_ANTERIOR, ENCERRANTE_POSTERIOR})
        if (e->text().trimmed().isEmpty()) {
            Dialogs::MostraMensagem(QStringLiteral("Todos os campos são obrigatorios"));
            return;
        }
    // Both texts are converted before the transaction opens, so no database work is pending while
    // they are parsed.
    const double anterior = StrToFloat(ENCERRANTE_ANTERIOR->text());
    const double posterior = StrToFloat(ENCERRANTE_POSTERIOR->text());
    QSqlDatabase db = ConsultaBanco::Local();
    // Declared outside the block because the result is needed after the transaction object is
    // gone. The closing brace ends the transaction before any message box waits for the user.
    bool gravada = false;
    {
        ConsultaBanco::TTransacao transacao(db);
        // The intervention goes first: its generated id links the movement row to it.
        const int id = ConsultaBanco::InsereComId(
            db,
            QStringLiteral("INSERT INTO INTERVENCAO (DATA_INTERVENCAO, NUMERO_INTERVENCAO, MOTIVO_INTERVENCAO, "
                           "NOME_INTERVENTOR, CNPJ_EMPRESA, CPF_INTERVENTOR, OBS) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {DATA_INTERVENCAO->date(), NUMERO_INTERVENCAO->text(), MOTIVO_INTERVENCAO->text(), NOME_INTERVENTOR->text(),
             CNPJ_EMPRESA->text(), CPF_INTERVENTOR->text(), OBS->text()});
        QSqlQuery q(db);
        ConsultaBanco::Executa(
            q,
            QStringLiteral("INSERT INTO MOVIMENTO_INTERVENCAO (ID_INTERVENCAO, ID_BOMBA, ID_BICO, LACRE_REMOVIDO, "
                           "LACRE_APLICADO, PARECER_TECNICO, DATA_SUBSTITUICAO, HORA_SUBSTITUICAO, "
                           "ENCERRANTE_ANTERIOR, ENCERRANTE_POSTERIOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, FIdBomba, FIdBico, FIdLacreRemovido, FIdLacreAplicado, PARECER_TECNICO->text(),
             DATA_SUBSTITUICAO->date(), HORA_SUBSTITUICAO->time(), anterior, posterior});
        // The nozzle goes on from the totaliser the technician left.
        ConsultaBanco::Executa(q, QStringLiteral("UPDATE BICO SET ENCERRANTE_FINAL = ? WHERE ID = ?"),
                               {posterior, FIdBico});
        // At a station of several tills the jump is the station's: recorded in the back
        // office, where every till's loss check finds it, before it is stored here; without
        // the back office nothing is stored (another till would charge the jump as a loss).
        gravada = !AbastecimentoInterno::VariosCaixas() ||
                  AbastecimentoInterno::RegistraIntervencaoNoPosto(FIdBico, anterior, posterior,
                                                                   DATA_SUBSTITUICAO->date(), HORA_SUBSTITUICAO->time());
        // With a single till the || above skips the back office and gravada is true at once.
        // Otherwise a failed registration leaves the transaction unconfirmed, and the inserts and
        // the nozzle update are undone together.
        if (gravada)
            transacao.Confirma();
    }
    if (!gravada) {
        Dialogs::MostraMensagem(QStringLiteral(
            "A intervenção não foi gravada: sem conexão com a retaguarda, onde os caixas do posto registram as "
            "intervenções para que nenhum deles cobre o salto do encerrante como perda. Tente de novo com a "
            "retaguarda disponível."));
        // The dialog stays open with all its fields, so the save can be tried again.
        return;
    }
    Dialogs::MostraMensagem(QStringLiteral("Registro incluido com sucesso"));
    done(QDialog::Accepted);
}

// Handles Tab itself for the date and time editors, which would otherwise use it to move between
// their own parts. A true result consumes the key. The try block wraps the whole body because an
// exception must not pass through Qt's event delivery; after one, the event counts as handled.
bool TFIntervecao::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(Evento)->key();
        if (tecla == Qt::Key_Tab && !(static_cast<QKeyEvent*>(Evento)->modifiers() & Qt::ShiftModifier))
            return focusNextChild();
        // Shift+Tab usually arrives as Key_Backtab, but can also come as Key_Tab with the Shift
        // modifier; both go backwards.
        if (tecla == Qt::Key_Backtab || tecla == Qt::Key_Tab)
            return focusPreviousChild();
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}

void TFIntervecao::closeEvent(QCloseEvent* Evento)
try {
    gEmIntervencao = QStringLiteral("N");
    QDialog::closeEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

// accept(), reject() and the Escape key all end here, as does the successful save. The flag is
// reset before the base class hides the dialog and lets exec() return, so the caller already finds
// "N".
void TFIntervecao::done(int Resultado)
try {
    gEmIntervencao = QStringLiteral("N");
    QDialog::done(Resultado);
} catch (...) {
    FalhaNaEntrada();
}
