#include "UCaixa.h"

#include "Aplicacao.h"
#include "ConfiguracaoVO.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "MovimentoController.h"
#include "MovimentoVO.h"
#include "OperacaoPendente.h"
#include "UDataModule.h"
#include "UEncerraMovimento.h"
#include "UIniciaMovimento.h"
#include "UECF.h"
#include "UPAF.h"
#include "UQuitacao.h"
#include "UValorReal.h"
#include "ConsultaBanco.h"
#include "Relogio.h"
#include "ZIVoECF.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>
#include <functional>
#include <optional>

namespace {

// The back-office poll stopped for the length of an operation, started again however it ends.
// gMovimento re-read; false (with the message) when no movement is open. A read that
// fails raises.
bool MovimentoAberto()
{
    gMovimento = TMovimentoController::MovimentoAberto();
    if (gMovimento.Id != 0)
        return true;
    Dialogs::Informacao(QStringLiteral("Não existe um movimento aberto."));
    return false;
}

bool SomenteConsulta()
{
    if (gEstadoTerminal != 3)
        return false;
    Dialogs::Informacao(QStringLiteral("Terminal em Estado Somente Consulta."));
    return true;
}

// The amount of a cash entry as typed (DecimalDigitado); empty 0; no number raises.
Currency ValorLancamento(const QLineEdit* Campo)
{
    const QString texto = Campo->text().trimmed();
    return texto.isEmpty() ? Currency() : MoedaDigitada(texto);
}

QString DataImpressora()
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), FDataModule->ZIVoECF->DataHora());
}

// The amount dialog of a cash entry (caption Titulo, prompt Rotulo); on OK Registra
// runs with the amount. Once the dialog was shown, Arquivo goes to the back-office
// export whatever follows.
void Lancamento(TFCaixa* Caixa, const QString& Titulo, const QString& Rotulo, const QString& Arquivo,
                const std::function<void(Currency)>& Registra)
{
    TFValorReal dialogo(Caixa);
    dialogo.setWindowTitle(Titulo);
    dialogo.labelTitulo->setText(Titulo);
    dialogo.LabelEntrada->setText(Rotulo);
    const bool confirmado = Dialogs::Executa(dialogo) == QDialog::Accepted;
    struct TExporta {
        TFCaixa* Caixa;
        QString Arquivo;
        ~TExporta() { Caixa->ExportaParaRetaguarda(Arquivo, 3); }
    } exporta{Caixa, Arquivo};
    if (confirmado)
        Registra(ValorLancamento(dialogo.EditEntrada));
}

// The COO and serial of the receipt the printer printed last, which key the receipt's
// copy into the back office.
template <class TLancamento>
void ComprovanteDaImpressora(TLancamento& Lancamento)
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    Lancamento.COO = ecf.NumCOO().trimmed().toInt();
    Lancamento.SerieECF = ecf.NumSerie().trimmed();
}

// A top-up of the open movement on the printer's date and its R06 record, in one
// transaction, then its total; raises when the database refuses them (nothing stored).
void GravaSuprimento(Currency Valor, const QString& Descricao, const QString& FlagR06)
{
    TSuprimentoVO s;
    s.IdMovimento = gMovimento.Id;
    s.DataSuprimento = DataImpressora();
    s.Valor = Valor;
    s.Descricao = Descricao;
    ComprovanteDaImpressora(s);
    ConsultaBanco::TTransacao t(ConsultaBanco::Local());
    if (!TMovimentoController::Suprimento(s))
        throw Exception(QStringLiteral("Falha ao gravar o suprimento"));
    UPAF::GravaDocumentoR06(QStringLiteral("CN"), FlagR06);
    t.Confirma();
    gMovimento.TotalSuprimento += Valor;
}

// A withdrawal of the open movement and its R06 record, in one transaction, then its
// total; raises when the database refuses them (nothing stored).
void GravaSangria(Currency Valor, const QString& Descricao)
{
    TSangriaVO s;
    s.IdMovimento = gMovimento.Id;
    s.DataSangria = DataImpressora();
    s.Valor = Valor;
    s.Descricao = Descricao;
    ComprovanteDaImpressora(s);
    ConsultaBanco::TTransacao t(ConsultaBanco::Local());
    if (!TMovimentoController::Sangria(s))
        throw Exception(QStringLiteral("Falha ao gravar a sangria"));
    UPAF::GravaDocumentoR06(QStringLiteral("CN"), QStringLiteral("S"));
    t.Confirma();
    gMovimento.TotalSangria += Valor;
}

// The terminal answers queries only: a cash receipt printed and not stored waits, with
// its note, for the next start.
void ComprovanteNaoGravado(const QString& Mensagem)
{
    gEstadoTerminal = 3;
    if (FCaixa)
        FCaixa->MostraStatus(QStringLiteral("Terminal em Estado Somente Consulta"));
    Dialogs::Informacao(Mensagem);
}

// Stores a cash receipt the printer printed (Grava); a refusal is shown and offered
// again. False when the operator gave up: nothing was stored.
bool GravaComprovante(const std::function<void()>& Grava)
{
    for (;;) {
        QString erro;
        try {
            Grava();
            return true;
        } catch (...) {
            erro = TAplicacao::MensagemDe(std::current_exception());
        }
        qWarning().noquote() << "comprovante não gravado:" << erro;
        if (!Dialogs::Pergunta(QStringLiteral("O comprovante foi impresso, mas não foi possível gravá-lo:\r\n") + erro +
                               QStringLiteral("\r\n\r\nVerifique o espaço em disco e o banco de dados.\r\n"
                                              "Deseja tentar novamente ?")))
            return false;
    }
}

// The last row of a cash receipt's table (0: none).
int UltimoLancamento(OperacaoPendente::TTipo Tipo)
{
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q, Tipo == OperacaoPendente::TTipo::Suprimento
                                  ? QStringLiteral("select coalesce(max(ID), 0) from ECF_SUPRIMENTO")
                                  : QStringLiteral("select coalesce(max(ID), 0) from ECF_SANGRIA"));
    return q.next() ? q.value(0).toInt() : 0;
}

// A cash receipt of the open movement printed under a note (see OperacaoPendente, the
// note's IdItem the table's last row before it), then stored: a till stopped after the
// printer closed the receipt stores it at the next start instead of the operator
// registering it twice on the printer.
void LancamentoNaImpressora(OperacaoPendente::TTipo Tipo, Currency Valor, const QString& Descricao,
                            const std::function<void()>& Imprime, const std::function<void()>& Grava)
{
    std::optional<OperacaoPendente::TOperacao> nota;
    try {
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        nota = OperacaoPendente::TOperacao{Tipo,          gMovimento.Id,     UltimoLancamento(Tipo), 0,
                                           ecf.NumCupom(), ecf.NumGNFC(), CurrToStr(Valor),       Descricao};
    } catch (const std::exception& e) {
        qWarning().noquote() << "LancamentoNaImpressora:" << e.what();
    }
    OperacaoPendente::Executa(nota, Imprime);
    // Printed: stored before the note goes; given up, the note waits for the next start
    // and no other cash receipt may take its place.
    if (!GravaComprovante(Grava)) {
        ComprovanteNaoGravado(QStringLiteral("O comprovante será gravado na próxima abertura do sistema. Aplicação "
                                             "funcionará apenas para consulta."));
        return;
    }
    OperacaoPendente::Esquece();
}

}  // namespace

void TFCaixa::ConcluiLancamentoPendente()
{
    const std::optional<OperacaoPendente::TOperacao> nota = OperacaoPendente::Le();
    if (!nota || (nota->Tipo != OperacaoPendente::TTipo::Suprimento && nota->Tipo != OperacaoPendente::TTipo::Sangria))
        return;
    const std::optional<bool> feita =
        nota->Id == gMovimento.Id ? OperacaoPendente::FeitaNaImpressora(*nota) : std::optional<bool>(false);
    if (!feita)
        return;  // the printer does not answer: the note waits
    // Stored already (the till stopped before the note was forgotten): nothing to do.
    if (*feita && UltimoLancamento(nota->Tipo) <= nota->IdItem) {
        const bool suprimento = nota->Tipo == OperacaoPendente::TTipo::Suprimento;
        qInfo().noquote() << (suprimento ? "Suprimento" : "Sangria") << nota->Valor << "concluído na retomada";
        try {
            if (suprimento)
                GravaSuprimento(StrToCurr(nota->Valor), nota->Descricao, QStringLiteral("S"));
            else
                GravaSangria(StrToCurr(nota->Valor), nota->Descricao);
        } catch (...) {
            // Kept with its note for the next start.
            ComprovanteNaoGravado(QStringLiteral("Não foi possível gravar o comprovante impresso antes da parada:\r\n") +
                                  TAplicacao::MensagemDe(std::current_exception()) +
                                  QStringLiteral("\r\nAplicação funcionará apenas para consulta."));
            return;
        }
        ExportaParaRetaguarda(suprimento ? QStringLiteral("Suprimento.txt") : QStringLiteral("Sangria.txt"), 3);
    }
    OperacaoPendente::Esquece();
}

void TFCaixa::IniciaMovimento()
{
    const TPausaCarga pausa(*this);
    // A read that fails raises: it never opens a second movement.
    gMovimento = TMovimentoController::MovimentoAberto();
    if (gMovimento.Id != 0) {
        Dialogs::Informacao(QStringLiteral("Já existe um movimento aberto."));
        return;
    }
    // Today's Z closed the day: no movement opens on it.
    if (UECF::DiaEncerrado()) {
        Dialogs::Informacao(UECF::MensagemDiaEncerrado());
        return;
    }
    if (gDesabilitaLogin != QLatin1String("SIM")) {
        TFIniciaMovimento tela(this);
        Dialogs::Executa(tela);
        return;
    }
    // The operator row used while the login is disabled.
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    TMovimentoVO m;
    m.IdTurno = 1;
    m.IdImpressora = gConfiguracao.IdImpressora;
    m.IdEmpresa = gConfiguracao.IdEmpresa;
    m.IdCaixa = gConfiguracao.IdCaixa;
    m.IdOperador = 3;
    m.IdGerenteSupervisor = 3;
    m.DataAbertura = FormatDateTime(QStringLiteral("dd/mm/yyyy"), ecf.DataHora());
    m.HoraAbertura = FormatDateTime(QStringLiteral("hh:nn:ss"), ecf.DataHora());
    m.Status = QStringLiteral("A");
    m.Sincronizado = QStringLiteral("N");
    gMovimento = TMovimentoController::IniciaMovimento(m).value_or(TMovimentoVO());
    if (gMovimento.Id != 0) {
        gIdOperador = gMovimento.IdOperador;
        gIdCaixa = gMovimento.IdCaixa;
        gIdMovimento = gMovimento.Id;
    }
}

void TFCaixa::EncerraMovimento()
{
    if (!MovimentoAberto())
        return;
    TFEncerraMovimento tela(this);
    Dialogs::Executa(tela);
}

void TFCaixa::Suprimento()
{
    if (!MovimentoAberto() || SomenteConsulta())
        return;
    Lancamento(this, QStringLiteral("Suprimento"), QStringLiteral("Informe o valor do suprimento:"),
               QStringLiteral("Suprimento.txt"), [](Currency Valor) {
                   const QString descricao = gDescricaoLancamento;
                   LancamentoNaImpressora(
                       OperacaoPendente::TTipo::Suprimento, Valor, descricao,
                       [&] { UECF::EcfSuprimento(descricao, Valor.ToDouble()); },
                       [&] { GravaSuprimento(Valor, descricao, QStringLiteral("S")); });
               });
}

void TFCaixa::Sangria()
{
    if (!MovimentoAberto() || SomenteConsulta())
        return;
    Lancamento(this, QStringLiteral("Sangria"), QStringLiteral("Informe o valor da sangria:"),
               QStringLiteral("Sangria.txt"), [](Currency Valor) {
                   const QString descricao = gDescricaoLancamento;
                   LancamentoNaImpressora(
                       OperacaoPendente::TTipo::Sangria, Valor, descricao,
                       [&] { UECF::EcfSangria(descricao, Valor.ToDouble()); }, [&] { GravaSangria(Valor, descricao); });
               });
}

void TFCaixa::Quita()
{
    if (!MovimentoAberto() || SomenteConsulta())
        return;
    Lancamento(this, QStringLiteral("Quitação"), QStringLiteral("Informe o valor do suprimento:"),
               QStringLiteral("Suprimento.txt"), [](Currency Valor) {
                   // A top-up on the printer: noted like one.
                   LancamentoNaImpressora(
                       OperacaoPendente::TTipo::Suprimento, Valor, QString(),
                       [&] { UECF::EcfQuitacao(QStringLiteral("SUPRIMENTO"), Valor.ToDouble()); },
                       [&] { GravaSuprimento(Valor, QString(), QStringLiteral("N")); });
               });
}

void TFCaixa::Quitacao()
{
    if (!MovimentoAberto())
        return;
    TF_Quitacao tela(this);
    Dialogs::Executa(tela);
}

void TFCaixa::ReenviarRedues1Click()
{
    const QString hoje = FormatDateTime(QStringLiteral("dd/mm/yyyy"), Hoje());
    const QString inicio = Dialogs::InputBox(QStringLiteral("Informe a Data Inicial"), QStringLiteral("Data Inicial:"), hoje);
    if (inicio.isEmpty())
        return;
    const QString fim = Dialogs::InputBox(QStringLiteral("Informe a Data Final"), QStringLiteral("Data Final:"), hoje);
    if (fim.isEmpty())
        return;
    const QDate de = StrToDate(inicio);
    const QDate ate = StrToDate(fim);
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q, QStringLiteral("update SINTEGRA_60M set INTEGRA = 0 where DATA_EMISSAO between ? and ?"),
                           {de, ate});
    Dialogs::Informacao(QStringLiteral("Reduções Enviadas novamente com Sucesso"));
}
