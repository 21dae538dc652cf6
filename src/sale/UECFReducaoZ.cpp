// The day-end Redução Z: the movement closed, what is still pending issued, the Z
// printed and the registers and files of the day recorded.
#include "UECF.h"

#include "AbastecimentoController.h"
#include "Aplicacao.h"
#include "ArquivoSeguro.h"
#include "Biblioteca.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "ConfiguracaoController.h"
#include "DiarioImpressora.h"
#include "Dialogs.h"
#include "EmpresaController.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "MovimentoController.h"
#include "MovimentoVO.h"
#include "PreVendaController.h"
#include "Relogio.h"
#include "UCaixa.h"
#include "UCargaPDV.h"
#include "UDataModule.h"
#include "UEncerraMovimento.h"
#include "UIniciaMovimento.h"
#include "UMenuFiscal.h"
#include "UPAF.h"
#include "UPAFArquivos.h"
#include "ZIVoECF.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>


namespace UECF {

namespace {

Q_LOGGING_CATEGORY(lcReducaoZ, "pdv.ecf.reducaoz")

const QString cDia = QStringLiteral("dd/mm/yyyy");

void Status(const QString& Texto)
{
    if (FCaixa)
        FCaixa->MostraStatus(Texto);
}

// Runs Passo; a failure is logged and the routine goes on.
template <class F>
void Ignorando(const char* Nome, F&& Passo)
{
    try {
        Passo();
    } catch (...) {
        qCWarning(lcReducaoZ) << Nome << TAplicacao::MensagemDe(std::current_exception());
    }
}

// Runs Passo; a failure is shown ("Ocorreu o seguinte erro: ") and the routine goes on.
template <class F>
void Mostrando(F&& Passo)
{
    try {
        Passo();
    } catch (...) {
        Dialogs::Informacao(QStringLiteral("Ocorreu o seguinte erro: ") + TAplicacao::MensagemDe(std::current_exception()));
    }
}

// The tabs open at the day end (local accounts and tables of the map) issued, and listed
// in the open-tables report as they stood before, a table left to another till (or to
// the close of a coupon of this one) said so.
void EmiteMesas()
{
    const QDate dia = QDate::fromString(gDataMovimentoRZ, QStringLiteral("dd/MM/yyyy"));
    std::optional<QList<TMesaAberta>> abertas;
    QMap<int, QString> deixadas;
    Ignorando("MesasAbertas", [&abertas] { abertas = TPreVendaController::MesasAbertas(); });
    Ignorando("EmiteMesasPendentes", [&dia] { TPreVendaController::EmiteMesasPendentes(dia); });
    Ignorando("EmiteMesasDoMapa", [&dia, &deixadas] { deixadas = TPreVendaController::EmiteMesasDoMapa(dia); });
    if (!FCaixa)
        return;
    if (!abertas) {
        FCaixa->mesaAberta();
        return;
    }
    // A local account and a table of the map may share a number: the table is the one
    // listed from the back office, after the accounts.
    for (auto m = abertas->rbegin(); m != abertas->rend(); ++m)
        if (deixadas.contains(m->Id)) {
            m->Observacao = deixadas.take(m->Id);
        }
    FCaixa->mesaAberta(*abertas);
}

// The pending fuelings issued, with Relatorio the totaliser report printed (with the
// fuelings set aside for the manager), and every nozzle on a new period. Nothing of it
// stops the Z: a fueling the till cannot sell waits, set aside, for the manager.
void EncerraCombustivel(bool Relatorio)
{
    Ignorando("EmiteABAPendentes", [] { TPreVendaController::EmiteABAPendentes(); });
    if (Relatorio)
        Ignorando("EmiteRelControleEncerrantes", [] { TFMenuFiscal::EmiteRelControleEncerrantes(); });
    TAbastecimentoController::LimpaBico();
}

// The movement still open closed with the printer's date and time, its closing report
// printed and the opening screen shown.
void EncerraMovimentoAberto(TZIVoECF& Ecf)
{
    const TMovimentoVO aberto = TMovimentoController::MovimentoAberto();
    if (aberto.Id == 0)
        return;
    TFEncerraMovimento fechamento(FCaixa);
    gMovimentoFechamento = aberto;
    const QDateTime agora = Ecf.DataHora();
    gMovimentoFechamento.DataFechamento = FormatDateTime(cDia, agora);
    gMovimentoFechamento.HoraFechamento = FormatDateTime(QStringLiteral("hh:nn:ss"), agora);
    gMovimentoFechamento.Status = QStringLiteral("F");
    TMovimentoController::EncerraMovimento(gMovimentoFechamento);
    gMovimentoFechamento = TMovimentoController::VerificaMovimento(aberto.Id).value_or(TMovimentoVO());
    fechamento.ImprimeFechamento();
    if (FCaixa)
        FCaixa->LeMovimentoAberto();
    TFIniciaMovimento abertura(FCaixa);
    abertura.setWindowTitle(QStringLiteral("Inicia Movimento do Terminal de Caixa"));
    Dialogs::Executa(abertura);
}

// A day-end Z under way, from before its movement is closed until its records are
// written: a restart in between finds it (RetomaReducaoZ). One line: the printer's Z
// counter before the Z and the day as "dd/mm/yyyy".
const QString cZEmCurso = QStringLiteral("ZEmCurso.txt");

void MarcaZEmCurso(TZIVoECF& Ecf)
{
    Ignorando("ZEmCurso.txt", [&Ecf] {
        GravaArquivoInteiro(CaminhoLocal(cZEmCurso), Ecf.NumCRZ().trimmed().toLatin1() + ';' +
                                                         FormatDateTime(cDia, QDateTime(Hoje(), QTime(0, 0))).toLatin1() +
                                                         "\r\n");
    });
}

void DesmarcaZEmCurso() { QFile::remove(CaminhoLocal(cZEmCurso)); }

// The registers of a Z (R02, R03, Sintegra day) the database refused, as they were read
// from the printer before the Z: the next start stores them (CompletaRegistrosZ).
const QString cRegistrosZ = QStringLiteral("RegistrosZPendentes.txt");

void GuardaRegistrosZ(const UPAF::TRegistrosZ& Registros)
{
    GravaArquivoInteiro(CaminhoLocal(cRegistrosZ), UPAF::TextoRegistrosZ(Registros));
}

// The registers of the coming Z read and stored. Answers the failure's message (empty
// when stored); registers read but not stored are kept in Guardados and in the file.
QString RegistraZ(std::optional<UPAF::TRegistrosZ>& Guardados)
{
    std::optional<UPAF::TRegistrosZ> lidos;
    try {
        lidos = UPAF::LeRegistrosZ();
        UPAF::GravaRegistrosZ(*lidos);
        return QString();
    } catch (const UPAF::EContadorReducaoZ&) {
        // Records that would fall on another Z's: no Z.
        throw;
    } catch (...) {
        const QString erro = TAplicacao::MensagemDe(std::current_exception());
        qCWarning(lcReducaoZ) << "GravaR02R03" << erro;
        if (!lidos)
            return erro;
        try {
            GuardaRegistrosZ(*lidos);
            Guardados = lidos;
        } catch (...) {
            qCWarning(lcReducaoZ) << cRegistrosZ << TAplicacao::MensagemDe(std::current_exception());
        }
        return erro;
    }
}

// After the printer's Z: registers kept for later get the Z's time (and, for a pending
// Z, the movement's day and gross sale) as ATUALIZAR02 would have set them; the failure
// is shown.
void AvisaRegistrosZ(TZIVoECF& Ecf, const QString& Erro, std::optional<UPAF::TRegistrosZ>& Guardados, bool Pendente)
{
    if (Guardados) {
        Ignorando("RegistrosZPendentes", [&] {
            UPAF::TRegistrosZ& r = *Guardados;
            r.R02.HoraEmissao = FormatDateTime(QStringLiteral("hh:nn:ss"), Ecf.DataHoraUltimaReducaoZ());
            if (Pendente) {
                r.R02.DataMovimento = Biblioteca::DataParaIso(gRZPendenteDataMovimento);
                r.R02.VendaBruta = gRZPendenteVendaBruta;
            }
            GuardaRegistrosZ(r);
        });
    }
    Dialogs::Informacao(QStringLiteral("Os registros desta Redução Z (R02 e R03) não foram gravados:\n") + Erro +
                        (Guardados ? QStringLiteral("\nEles serão gravados na próxima abertura do sistema.")
                                   : QStringLiteral("\nO dia ficará fora dos arquivos fiscais até que sejam gravados.")));
}


// The days whose registers file is still to be written, one "dd/mm/yyyy" a line: a Z's
// day until its file is written (one that cannot be made, without the back office say,
// waits there), and the days of Z's rebuilt from the printer's memory from before their
// records are stored (a stop in between leaves them to the next start).
const QString cArquivosPendentes = QStringLiteral("ArquivosZPendentes.txt");

QDate Data(const QString& Dia) { return QDate::fromString(Dia, QStringLiteral("dd/MM/yyyy")); }

// The list's days, each once, in the list's order; lines that are no day are left out
// (Descartadas counts them).
QStringList DiasPendentes(int* Descartadas = nullptr)
{
    QFile arquivo(CaminhoLocal(cArquivosPendentes));
    if (!ExisteNota(arquivo.fileName()) || !arquivo.open(QIODevice::ReadOnly))
        return {};
    QStringList dias;
    QSet<QString> vistos;
    int descartadas = 0;
    for (const QByteArray& linha : arquivo.readAll().split('\n')) {
        const QString dia = QString::fromLatin1(linha).trimmed();
        if (dia.isEmpty())
            continue;
        if (!Data(dia).isValid())
            ++descartadas;
        else if (!vistos.contains(dia)) {
            vistos.insert(dia);
            dias << dia;
        }
    }
    if (Descartadas)
        *Descartadas = descartadas;
    return dias;
}

void GravaDiasPendentes(const QStringList& Dias)
{
    const QString nome = CaminhoLocal(cArquivosPendentes);
    if (!Dias.isEmpty()) {
        GravaArquivoInteiro(nome, (Dias.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    } else if (QFile::exists(nome)) {
        if (!QFile::remove(nome))
            throw Exception(QStringLiteral("Não foi possível apagar o arquivo \"%1\"").arg(nome));
        SincronizaPasta(nome);
    }
}

void MarcaArquivosPendentes(const QStringList& Dias)
{
    Ignorando("ArquivosZPendentes.txt", [&Dias] {
        QStringList dias = DiasPendentes();
        for (const QString& d : Dias)
            if (!dias.contains(d))
                dias << d;
        GravaDiasPendentes(dias);
    });
}

void DesmarcaArquivoPendente(const QString& Dia)
{
    Ignorando("ArquivosZPendentes.txt", [&Dia] {
        QStringList dias = DiasPendentes();
        if (dias.removeAll(Dia) > 0)
            GravaDiasPendentes(dias);
    });
}

// The movement day of a Z's registers as "dd/mm/yyyy".
QString DiaDaReducao(const UPAF::TRegistrosZ& Registros)
{
    return FormatDateTime(cDia, QDateTime(Biblioteca::DataIsoParaData(Registros.R02.DataMovimento), QTime(0, 0)));
}

// The registers file of Dia ("dd/mm/yyyy") written (Gravado) or, one holding more of the
// day being there, kept; announced (the one written, when Anuncia), and, with Desmarca,
// the day off the pending list. Answers the failure's message (empty when done); the day
// then stays pending.
QString GeraArquivoDoDia(const QString& Dia, bool& Gravado, bool Anuncia = true, bool Desmarca = true)
{
    Gravado = false;
    try {
        Gravado = UPAF::GeraRegistrosPAF(Dia, Dia, QStringLiteral("NAO"), QStringLiteral("NAO"), QStringLiteral("RZ"),
                                         Anuncia);
    } catch (...) {
        const QString erro = TAplicacao::MensagemDe(std::current_exception());
        qCWarning(lcReducaoZ).noquote() << "arquivo de registros do dia" << Dia << "não gerado:" << erro;
        return erro.isEmpty() ? QStringLiteral("erro não informado") : erro;
    }
    if (Desmarca)
        DesmarcaArquivoPendente(Dia);
    return QString();
}

// The days whose files could not be made, each with its reason: said once.
void AvisaArquivosNaoGerados(const QStringList& Falhas)
{
    if (Falhas.isEmpty())
        return;
    const bool um = Falhas.size() == 1;
    Dialogs::Informacao((um ? QStringLiteral("O arquivo de registros PAF-ECF deste dia não foi gerado:\r")
                            : QStringLiteral("Os arquivos de registros PAF-ECF destes dias não foram gerados:\r")) +
                        Falhas.join(u'\r') +
                        (um ? QStringLiteral("\rEle será gerado na próxima abertura do sistema.")
                            : QStringLiteral("\rEles serão gerados na próxima abertura do sistema.")));
}

// The registers files of the days of Z's (Dias), pending until each is written; those
// that cannot be made are said and wait for the next start.
void GeraArquivosDosDias(const QStringList& Dias)
{
    MarcaArquivosPendentes(Dias);
    QStringList falhas;
    for (const QString& dia : Dias) {
        bool gravado = false;
        const QString erro = GeraArquivoDoDia(dia, gravado);
        if (!erro.isEmpty())
            falhas << dia + QStringLiteral(": ") + erro;
    }
    AvisaArquivosNaoGerados(falhas);
}

// The days of the Z's the database holds; none when it cannot tell.
std::optional<QSet<QDate>> DiasComReducaoZ()
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q, QStringLiteral("select distinct DATA_MOVIMENTO from R02 where DATA_MOVIMENTO is not null"));
        QSet<QDate> dias;
        while (q.next())
            dias.insert(q.value(0).toDate());
        return dias;
    } catch (...) {
        qCWarning(lcReducaoZ) << "dias das Reduções Z do banco não lidos:" << TAplicacao::MensagemDe(std::current_exception());
        return std::nullopt;
    }
}

// Why the start makes no file of the pending Dia (empty: it makes it): a day to come, a
// day without a Z in the database (Reducoes; a database that cannot tell has them all:
// a rebuild a stop cut short before its records were stored, and not made again, or a
// line no Z of this till wrote), a day that already holds its file.
QString MotivoSemArquivo(const QDate& Dia, const std::optional<QSet<QDate>>& Reducoes)
{
    if (Dia > Hoje())
        return QStringLiteral("dia futuro");
    if (Reducoes && !Reducoes->contains(Dia))
        return QStringLiteral("sem Redução Z no banco");
    if (QFileInfo::exists(UPAF::ArquivoDoDiaReducaoZ(Dia)))
        return QStringLiteral("o arquivo do dia já existe");
    return QString();
}

// At start: the registers files an earlier run left to be made, each day checked first
// (MotivoSemArquivo: what fails is logged and dropped), the oldest kDiasPorPartida made
// now with their progress on the status line, said once; the list then holds the days
// left (those that failed, those beyond the bound), written once. A request to end the
// program (a signal) stops between two days; the list keeps the days not made.
constexpr int kDiasPorPartida = 31;

void GeraArquivosPendentes()
{
    int ilegiveis = 0;
    const QStringList lidos = DiasPendentes(&ilegiveis);
    if (lidos.isEmpty() && ilegiveis == 0)
        return;
    if (ilegiveis > 0)
        qCWarning(lcReducaoZ).noquote() << cArquivosPendentes + QStringLiteral(":") << ilegiveis << "linha(s) sem um dia descartada(s)";
    const std::optional<QSet<QDate>> reducoes = DiasComReducaoZ();
    QList<QDate> dias;
    QMap<QString, int> descartados;
    for (const QString& dia : lidos) {
        const QString motivo = MotivoSemArquivo(Data(dia), reducoes);
        if (motivo.isEmpty()) {
            dias << Data(dia);
            continue;
        }
        // A few named, the rest counted: a damaged list may hold thousands of lines.
        if (++descartados[motivo] <= 10)
            qCWarning(lcReducaoZ).noquote() << "arquivo de registros do dia" << dia << "descartado:" << motivo;
    }
    for (auto d = descartados.cbegin(); d != descartados.cend(); ++d)
        if (d.value() > 10)
            qCWarning(lcReducaoZ).noquote() << "arquivos de registros descartados:" << d.value() << "dias," << d.key();
    std::sort(dias.begin(), dias.end());
    const int agora = std::min<int>(kDiasPorPartida, int(dias.size()));
    QStringList restantes, feitos, falhas;
    for (const QDate& d : dias)
        restantes << FormatDateTime(cDia, QDateTime(d, QTime(0, 0)));
    for (int i = 0; i < agora; ++i) {
        const QString dia = FormatDateTime(cDia, QDateTime(dias[i], QTime(0, 0)));
        const QString progresso =
            QStringLiteral("Gerando arquivos de registros PAF-ECF pendentes: %1 (%2 de %3)").arg(dia).arg(i + 1).arg(agora);
        qCInfo(lcReducaoZ).noquote() << progresso;
        Status(progresso);
        QCoreApplication::processEvents();
        if (TAplicacao::Terminated())
            break;
        bool gravado = false;
        const QString erro = GeraArquivoDoDia(dia, gravado, false, false);
        if (!erro.isEmpty()) {
            falhas << dia + QStringLiteral(": ") + erro;
            continue;
        }
        restantes.removeOne(dia);
        if (gravado)
            feitos << dia;
    }
    Ignorando("ArquivosZPendentes.txt", [&restantes] { GravaDiasPendentes(restantes); });
    if (TAplicacao::Terminated()) {
        qCWarning(lcReducaoZ) << "arquivos de registros pendentes interrompidos pelo encerramento:" << restantes.size()
                              << "dia(s) para a próxima abertura";
        return;
    }
    Status(QString());
    const int depois = int(dias.size()) - agora;
    if (!feitos.isEmpty() || depois > 0)
        Dialogs::Informacao(
            (feitos.isEmpty() ? QString()
                              : QStringLiteral("Arquivos de registros PAF-ECF de Reduções Z que ficaram por gerar, gerados "
                                               "agora: ") +
                                    feitos.join(QStringLiteral(", ")) + u'.') +
            (depois > 0 ? (feitos.isEmpty() ? QString() : QStringLiteral("\r")) +
                              QStringLiteral("Outros %1 dias ficam para as próximas aberturas do sistema (%2 por vez).")
                                  .arg(depois)
                                  .arg(kDiasPorPartida)
                        : QString()));
    AvisaArquivosNaoGerados(falhas);
}


// The start-up is resuming a day-end: the sale screen's start says the day is closed
// once, after it.
bool gNaRetomada = false;

// The end of the routine after the printer's Z: for a normal day-end the last R02 row
// gets the Z's time and the registers file of Dia is written; the month's fiscal-memory
// reading, the manual-invoice flag. The Z under way is over.
void FimDoDia(TZIVoECF& Ecf, bool Pendente, const QString& Dia, bool R02Gravado = true)
{
    if (!Pendente) {
        // Without this Z's R02 the last row is an earlier Z's: it keeps its time.
        if (FCaixa && R02Gravado)
            FCaixa->ATUALIZAR02();
        // No day: its file is already there.
        if (!Dia.isEmpty())
            GeraArquivosDosDias({Dia});
    }
    // The month's reading does not stop the routine: the Z is done and its mark must go.
    // A printer without the reading has none to print.
    if (!Ecf.MFD())
        Mostrando([] {
            try {
                EcfLeituraMemoriaFiscalMes();
            } catch (const EZIVoECFCMDInvalido& e) {
                qCInfo(lcReducaoZ) << "LeituraMemoriaFiscal:" << e.what();
            }
        });
    UPAF::GravaFlagNotaManual(QStringLiteral("Reducao"));
    DesmarcaZEmCurso();
    Status(QStringLiteral("Movimento do ECF Encerrado."));
    if (!gNaRetomada && DiaEncerrado())
        Dialogs::Informacao(MensagemDiaEncerrado());
}

}  // namespace

void CompletaRegistrosZ()
{
    const QString nome = CaminhoLocal(cRegistrosZ);
    QFile arquivo(nome);
    if (!arquivo.open(QIODevice::ReadOnly))
        return;
    const QByteArray texto = arquivo.readAll();
    arquivo.close();
    QString dia;
    Mostrando([&] {
        UPAF::TRegistrosZ registros = UPAF::RegistrosZDoTexto(texto);
        // Registers of a Z the printer has not made (a stop came between their read and
        // the printer's Z, which the day-end makes and reads again) or of a day to come
        // are no Z's: dropped, not stored (the printer would then be behind the
        // database). Kept while the printer cannot tell its counter.
        QString motivo;
        if (Biblioteca::DataIsoParaData(registros.R02.DataMovimento) > Hoje())
            motivo = QStringLiteral("dia futuro");
        bool ok = false;
        const int crz = FDataModule && FDataModule->ZIVoECF->Ativo() ? FDataModule->ZIVoECF->NumCRZ().trimmed().toInt(&ok) : 0;
        if (!ok && motivo.isEmpty()) {
            qCWarning(lcReducaoZ) << cRegistrosZ << "mantido: a impressora não informou o contador de Reduções Z";
            return;
        }
        if (motivo.isEmpty() && crz < registros.R02.CRZ)
            motivo = QStringLiteral("a impressora não fez a Redução Z %1 (está na %2)").arg(registros.R02.CRZ).arg(crz);
        if (!motivo.isEmpty()) {
            qCWarning(lcReducaoZ).noquote() << cRegistrosZ << "descartado:" << motivo;
            QFile::remove(nome);
            SincronizaPasta(nome);
            return;
        }
        UPAF::GravaRegistrosZ(registros);
        if (!QFile::remove(nome))
            throw Exception(QStringLiteral("Não foi possível apagar o arquivo \"%1\"").arg(nome));
        SincronizaPasta(nome);
        dia = DiaDaReducao(registros);
    });
    if (!dia.isEmpty())
        GeraArquivosDosDias({dia});
}

namespace {

// The Z's a printer ahead of the database does not tell (it keeps, or its driver reads,
// its last Z only): the printer refused, and a manager may record them as it tells them,
// those it tells (Reducoes, from its memory) and not the others, which stay out of the
// till's registers. True when a manager chose so.
template <class Recusa>
bool RegistraReducoesInformadas(const QList<int>& Faltando, const QList<UPAF::TRegistrosZ>& Reducoes,
                                const QList<int>& NaoInformadas, Recusa&& recusa)
{
    QStringList naoInformadas, informadas;
    for (const int crz : NaoInformadas)
        naoInformadas << QString::number(crz);
    for (const UPAF::TRegistrosZ& r : Reducoes)
        informadas << QString::number(r.R02.CRZ);
    recusa(QStringLiteral("A impressora fiscal fez as Reduções Z %1 a %2, que não estão no banco, e não informa da sua "
                          "memória fiscal a(s) Redução(ões) Z %3.\rO caixa fica somente para consulta até que elas "
                          "sejam registradas.")
               .arg(Faltando.first())
               .arg(Faltando.last())
               .arg(naoInformadas.join(QStringLiteral(", "))));
    if (Reducoes.isEmpty())
        return false;
    if (Dialogs::Mensagem(QStringLiteral("Registrar as Reduções Z como a impressora fiscal as informa?\rA(s) Redução(ões) "
                                         "Z %1 é(são) registrada(s) da memória fiscal; a(s) Redução(ões) Z %2 fica(m) "
                                         "fora dos registros do caixa (R02, R03, Sintegra e SPED) e deve(m) ser "
                                         "lançada(s) a partir da Leitura da Memória Fiscal.\rÉ necessário o login de "
                                         "um gerente.")
                              .arg(informadas.join(QStringLiteral(", ")), naoInformadas.join(QStringLiteral(", "))),
                          QStringLiteral("Reduções Z da Impressora"), Dialogs::icPergunta,
                          Dialogs::btYesNo) != Dialogs::mrYes ||
        !LoginGerente())
        return false;
    qCWarning(lcReducaoZ) << "Reduções Z registradas como a impressora as informa; sem registro:" << NaoInformadas;
    gImpressoraRecusada.clear();
    return true;
}

// The printer's number in the shop as it reports it ("002"); empty when it does not tell.
QString NumeroDaImpressora()
{
    try {
        return FDataModule->ZIVoECF->NumECF().trimmed();
    } catch (...) {
        qCWarning(lcReducaoZ).noquote() << "número da impressora não informado:"
                                        << TAplicacao::MensagemDe(std::current_exception());
        return QString();
    }
}

}  // namespace

bool ConfereImpressora()
{
    if (!FDataModule)
        return true;
    // A printer refused at its activation (a model the program cannot run, a memory it
    // cannot trust) stays refused; one that did not answer is said by the start-up.
    if (!FDataModule->ZIVoECF->Ativo())
        return gImpressoraRecusada.isEmpty();
    gImpressoraRecusada.clear();
    const int estadoAntes = gEstadoTerminal;
    UPAF::TLeituraImpressora impressora;
    UPAF::TLeituraBanco banco;
    UPAF::TConferenciaImpressora conferencia;
    auto recusa = [](const QString& Mensagem) {
        qCWarning(lcReducaoZ).noquote() << "impressora recusada:" << Mensagem;
        gImpressoraRecusada = Mensagem;
        gEstadoTerminal = 3;
        if (FCaixa)
            FCaixa->MostraStatus(QStringLiteral("Terminal em Estado Somente Consulta"));
        Dialogs::Erro(Mensagem);
        return false;
    };
    try {
        impressora = UPAF::LeImpressora();
        banco = UPAF::LeBanco(impressora);
        conferencia = UPAF::ComparaImpressora(impressora, banco);
    } catch (...) {
        // A printer (or a database) that cannot be read is not taken unchecked.
        return recusa(QStringLiteral("Não foi possível conferir a impressora fiscal com o banco de dados: %1\rO caixa "
                                     "fica somente para consulta até ser aberto de novo com a impressora e o banco de "
                                     "dados legíveis.")
                          .arg(TAplicacao::MensagemDe(std::current_exception())));
    }
    if (conferencia.Situacao == UPAF::siConfere || conferencia.Situacao == UPAF::siBancoAtrasado) {
        const QList<int>& faltando = conferencia.ReducoesFaltando;
        QList<UPAF::TRegistrosZ> reducoes;
        QList<int> naoInformadas;
        if (!faltando.isEmpty()) {
            try {
                reducoes = UPAF::LeReducoesInformadas(faltando, naoInformadas);
            } catch (...) {
                return recusa(QStringLiteral("A impressora fiscal fez as Reduções Z %1 a %2, que não estão no banco, e "
                                             "não foi possível lê-las da sua memória fiscal: %3\rO caixa fica somente "
                                             "para consulta até que elas sejam registradas.")
                                  .arg(faltando.first())
                                  .arg(faltando.last())
                                  .arg(TAplicacao::MensagemDe(std::current_exception())));
            }
            // Z's the printer does not tell: a manager may record them as it tells them.
            if (!naoInformadas.isEmpty() && !RegistraReducoesInformadas(faltando, reducoes, naoInformadas, recusa))
                return false;
        }
        // The Z's of the printers the till had before (neither the one connected nor the
        // configured one) that their day files keep and the database lacks (a copy put
        // back after the printer was replaced): rebuilt from those files. A file that
        // cannot be read is said, and the till goes on.
        QList<UPAF::TRegistrosZ> deArquivos;
        QStringList ilegiveis;
        try {
            deArquivos = UPAF::LeReducoesDosArquivos({impressora.Serie, banco.Serie}, ilegiveis);
        } catch (...) {
            ilegiveis << TAplicacao::MensagemDe(std::current_exception());
        }
        if (!ilegiveis.isEmpty())
            Dialogs::Informacao(QStringLiteral("Arquivos de registros PAF-ECF de Reduções Z que não puderam ser conferidos "
                                               "com o banco de dados:\r") +
                                ilegiveis.join(u'\r'));
        if (reducoes.isEmpty() && deArquivos.isEmpty()) {
            ImpressoraAceita(impressora.Serie);
            return true;
        }
        Dialogs::Informacao(UPAF::MensagemReducoesFaltando(reducoes + deArquivos));
        // The printer in use's rebuilt days get their registers file, as their Z would have
        // written it (a day file that holds more of the day is kept); the other printers'
        // days have theirs, which rebuilt them.
        QStringList dias;
        for (const UPAF::TRegistrosZ& r : reducoes)
            dias << DiaDaReducao(r);
        if (!dias.isEmpty())
            MarcaArquivosPendentes(dias);
        QList<UPAF::TRegistrosZ> todas = reducoes + deArquivos;
        try {
            UPAF::ReconstroiReducoesZ(todas);
        } catch (...) {
            QStringList quais;
            for (const UPAF::TRegistrosZ& r : todas)
                quais << QString::number(r.R02.CRZ);
            return recusa(QStringLiteral("Não foi possível reconstruir as Reduções Z %1: %2\rO caixa fica somente para "
                                         "consulta até que elas sejam registradas.")
                              .arg(quais.join(QStringLiteral(", ")), TAplicacao::MensagemDe(std::current_exception())));
        }
        if (!dias.isEmpty())
            GeraArquivosDosDias(dias);
        if (!naoInformadas.isEmpty()) {
            gEstadoTerminal = estadoAntes;
            return ConfereImpressora();
        }
        ImpressoraAceita(impressora.Serie);
        return true;
    }
    recusa(conferencia.Mensagem);
    // Another printer (or the printer of a till that does not know its printer's serial)
    // may become the terminal's, by a manager: its records start anew under its own serial.
    const QString serie = impressora.Serie.trimmed();
    if ((conferencia.Situacao != UPAF::siSerieDiferente && conferencia.Situacao != UPAF::siSemSerie) || serie.isEmpty())
        return false;
    if (Dialogs::Mensagem(QStringLiteral("Registrar a impressora fiscal de série %1 como a nova impressora deste caixa?\r"
                                         "É necessário o login de um gerente.")
                              .arg(serie),
                          QStringLiteral("Nova Impressora Fiscal"), Dialogs::icPergunta, Dialogs::btYesNo) != Dialogs::mrYes)
        return false;
    if (!LoginGerente())
        return false;
    try {
        UPAF::RegistraNovaImpressora(serie, NumeroDaImpressora());
    } catch (...) {
        Dialogs::Erro(QStringLiteral("Não foi possível registrar a impressora fiscal: ") +
                      TAplicacao::MensagemDe(std::current_exception()));
        return false;
    }
    Dialogs::Informacao(QStringLiteral("Impressora fiscal de série %1 registrada como a impressora deste caixa.").arg(serie));
    if (!ConfereImpressora())
        return false;
    gEstadoTerminal = estadoAntes;
    return true;
}

void EcfReducaoZ()
{
    if (!FDataModule)
        throw Exception(QStringLiteral("sem módulo de dados"));
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    // Before each Z the printer is held against the database: a refused printer makes
    // no Z here (and closes no movement); Z's the database lacks are rebuilt first.
    if (!ConfereImpressora())
        return;
    const bool pendente = gRZPendente == QLatin1String("S");

    const std::optional<TEmpresaVO> empresa = TEmpresaController::PegaEmpresa(FDataModule->EmpresaID);
    if (empresa && empresa->Uf == QLatin1String("MG"))
        ecf.InfoRodapeCupom()->MinasLegal = true;
    // An account an earlier day end left half issued counts in this day's stock, closing
    // and registers.
    DiarioImpressora::AcertaContas();
    BaixaEstoqueVendas();

    QString estado;
    QString erroRegistros;
    if (EcfEstadoValido(1)) {
        // A Z counter that cannot number this Z's records stops the day-end before the
        // movement is closed or any record deleted.
        try {
            UPAF::ConfereContadorReducaoZ(ecf.NumCRZ(), UPAF::DiaDaReducaoZ());
        } catch (const UPAF::EContadorReducaoZ& e) {
            qCWarning(lcReducaoZ) << e.Message();
            Dialogs::Informacao(e.Message());
            return;
        }
        const QDateTime dataMovimento = ecf.DataMovimento();
        estado = EstadosECF[ecf.Estado()];
        const int aberto = TMovimentoController::MovimentoAberto().Id;
        const bool retomada = QFile::exists(CaminhoLocal(cZEmCurso));
        if (!pendente && estado != QLatin1String("Requer Z"))
            MarcaZEmCurso(ecf);
        if (estado != QLatin1String("Requer Z") && aberto != 0) {
            TFEncerraMovimento fechamento(FCaixa);
            fechamento.setWindowTitle(QStringLiteral("Encerra Movimento de Caixa"));
            gAbreNovoMovimento = false;
            if (Dialogs::Executa(fechamento) != QDialog::Accepted) {
                DesmarcaZEmCurso();
                Dialogs::Informacao(QStringLiteral("É Necessário Encerrar o Movimento Para Emitir a Redução Z!"));
                return;
            }
            if (gRamoEmpresa != 2)
                TPreVendaController::CancelaPreVendasPendentes(dataMovimento.date());
            gEstadoTerminal = 3;
        } else if (retomada && !pendente && estado != QLatin1String("Requer Z") && gRamoEmpresa != 2) {
            // A day end resumed after a stop, its movement already closed: the pending
            // pre-sales it had not issued and cancelled yet (the one a stop cut short first).
            TPreVendaController::CancelaPreVendasPendentes(dataMovimento.date());
        }

        Status(QStringLiteral("Redução Z - Aguarde!"));
        ecf.Desativar();
        ecf.Ativar();
        Ignorando("urz.txt", [&] { GravaArquivoTexto(QStringLiteral("urz.txt"), FormatFloat(QStringLiteral("0.00"), ecf.VendaBruta())); });
        gDataMovimentoRZ = FormatDateTime(cDia, ecf.DataMovimento());

        if (!pendente) {
            gEmIntervencao = QStringLiteral("N");
            if (gRamoEmpresa == 3)
                EncerraCombustivel(true);
            else if (gRamoEmpresa == 2)
                EmiteMesas();
        }
        // Registers the database refuses do not stop the Z: they are kept for the next
        // start to store.
        std::optional<UPAF::TRegistrosZ> guardados;
        try {
            erroRegistros = RegistraZ(guardados);
        } catch (const UPAF::EContadorReducaoZ& e) {
            // The mark stays: the next start asks for the Z again.
            qCWarning(lcReducaoZ) << e.Message();
            Dialogs::Informacao(e.Message());
            return;
        }
        ecf.ReducaoZ();
        // The past day's Z made: a later Z of this run is a day's own (the start's
        // question left the flag set for the whole run).
        if (pendente)
            gRZPendente = QStringLiteral("N");
        if (!erroRegistros.isEmpty())
            AvisaRegistrosZ(ecf, erroRegistros, guardados, pendente);

        if (!pendente) {
            if (FCaixa && erroRegistros.isEmpty())
                FCaixa->ATUALIZAR02();
        } else {
            if (FCaixa && erroRegistros.isEmpty())
                FCaixa->ATUALIZAR02PENDENTE();
            TConfiguracaoController::GravaDataAtulaizacaoEstoque(
                Biblioteca::DataParaIso(ecf.DataHoraUltimaReducaoZ().date()));
            gEmIntervencao = QStringLiteral("N");
            Status(QStringLiteral("Aguarde, Importando Dados"));
            TFCargaPDV carga(FCaixa);
            carga.Tipo = 5;
            Dialogs::Executa(carga);
        }
    }

    if (pendente) {
        gEmIntervencao = QStringLiteral("N");
        if (gRamoEmpresa == 3)
            EncerraCombustivel(estado != QLatin1String("Bloqueada"));
        GeraArquivosDosDias({gDataMovimentoRZ});
        // The day's Bloco X file, signed with the shop's certificate: without one
        // configured (a new till, the starter folder) there is nothing to sign it with,
        // and the Z, which needs none at the day's end, goes on without it.
        Mostrando([] {
            if (UPAF::CertificadoBlocoX())
                UPAF::GeraXmlReducaoZ(gDataMovimentoRZ);
            else
                qCWarning(lcReducaoZ).noquote() << "arquivo do Bloco X da Redução Z de" << gDataMovimentoRZ
                                                << "não gerado: nenhum certificado configurado";
            UPAF::AvisaReducoesZPendentes();
        });
        Mostrando([] {
            if (gRamoEmpresa != 2)
                TPreVendaController::CancelaPreVendasPendentes(QDate::fromString(gDataMovimentoRZ, QStringLiteral("dd/MM/yyyy")));
            else
                EmiteMesas();
        });
    }
    if (EstadosECF[ecf.Estado()] != QLatin1String("Bloqueada"))
        EncerraMovimentoAberto(ecf);

    FimDoDia(ecf, pendente, FormatDateTime(cDia, QDateTime(Hoje(), QTime(0, 0))), erroRegistros.isEmpty());
}

bool DiaEncerrado()
{
    try {
        return FDataModule && FDataModule->ZIVoECF->Ativo() && FDataModule->ZIVoECF->Estado() == estBloqueada;
    } catch (const std::exception& e) {
        qCWarning(lcReducaoZ) << "DiaEncerrado:" << e.what();
        return false;
    }
}

QString MensagemDiaEncerrado()
{
    const QDate hoje = Hoje();
    return QStringLiteral("Redução Z emitida: o movimento do dia %1 está encerrado.\r"
                          "A impressora fiscal fica bloqueada até a meia-noite; as vendas recomeçam em %2, "
                          "com a Leitura X que o sistema pede ao iniciar.")
        .arg(hoje.toString(QStringLiteral("dd/MM/yyyy")), hoje.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
}

namespace {

// The mark of a day-end under way, as MarcaZEmCurso writes it: the printer's Z counter
// before the Z and the day; none when the text is not that.
struct TMarcaZ {
    int CRZ = 0;
    QDate Dia;
};
std::optional<TMarcaZ> LeMarcaZ(const QByteArray& Texto)
{
    static const QRegularExpression formato(QStringLiteral("^(\\d{1,6});(\\d\\d/\\d\\d/\\d{4})$"));
    const QRegularExpressionMatch m = formato.match(QString::fromLatin1(Texto).trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    TMarcaZ marca{m.captured(1).toInt(), Data(m.captured(2))};
    if (!marca.Dia.isValid())
        return std::nullopt;
    return marca;
}

// The day of the Z numbered CRZ of the till's printer in the database; none when it holds
// none.
std::optional<QDate> DiaDaReducaoNoBanco(int CRZ)
{
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q,
                           QStringLiteral("select R.DATA_MOVIMENTO from R02 R join ECF_IMPRESSORA I on I.SERIE = "
                                          "R.SERIE_ECF where I.ID = ? and R.CRZ = ?"),
                           {gConfiguracao.IdImpressora, CRZ});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toDate();
}

// Whether a movement of this till was open on Dia.
bool DiaDeMovimento(const QDate& Dia)
{
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q,
                           QStringLiteral("select count(*) from ECF_MOVIMENTO where DATA_ABERTURA <= ? and "
                                          "(DATA_FECHAMENTO is null or DATA_FECHAMENTO >= ?)"),
                           {Dia, Dia});
    return q.next() && q.value(0).toInt() > 0;
}

// A day-end a stop cut short (its mark ZEmCurso.txt): finished, or asked for again. The
// mark is held first against the clock, the printer and the database: one that is no mark,
// of a day to come, whose Z the printer made on another day, ahead of the printer's Z
// counter, of a day the printer left, or of a day without a movement of this till is
// logged and dropped, and nothing is done by it.
void RetomaZEmCurso()
{
    QFile arquivo(CaminhoLocal(cZEmCurso));
    if (!ExisteNota(arquivo.fileName()))
        return;
    if (!arquivo.open(QIODevice::ReadOnly)) {
        qCWarning(lcReducaoZ).noquote() << cZEmCurso << "não lido:" << arquivo.errorString();
        return;
    }
    const QByteArray texto = arquivo.readAll();
    arquivo.close();
    const auto descarta = [&texto](const QString& Motivo) {
        qCWarning(lcReducaoZ).noquote() << cZEmCurso << QString::fromLatin1(texto).trimmed() << "descartado:" << Motivo;
        DesmarcaZEmCurso();
    };
    const std::optional<TMarcaZ> marca = LeMarcaZ(texto);
    if (!marca)
        return descarta(QStringLiteral("não é um contador e um dia"));
    if (marca->Dia > Hoje())
        return descarta(QStringLiteral("dia futuro"));
    const QString dia = FormatDateTime(cDia, QDateTime(marca->Dia, QTime(0, 0)));
    Mostrando([&] {
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        bool ok = false;
        const int crz = ecf.NumCRZ().trimmed().toInt(&ok);
        if (!ok) {
            // Kept for a start that can read the printer.
            qCWarning(lcReducaoZ) << cZEmCurso << "mantido: a impressora não informou o contador de Reduções Z";
            return;
        }
        if (crz > marca->CRZ || ecf.Estado() == estBloqueada) {
            // The printer did a Z since the mark (its counter moved; blocked, it is today's):
            // the day-end's when the database holds the Z that came next as one of the mark's
            // day (its records go in before the printer's Z, and the start's check stored
            // the printer's others). Its records are completed, and no other Z is asked for.
            std::optional<QDate> diaDaZ = DiaDaReducaoNoBanco(marca->CRZ + 1);
            // A counter that stands at the mark on a blocked printer: the Z may carry it.
            if (diaDaZ != marca->Dia && crz == marca->CRZ)
                diaDaZ = DiaDaReducaoNoBanco(marca->CRZ);
            if (diaDaZ != marca->Dia)
                return descarta(QStringLiteral("a Redução Z %1 é de %2")
                                    .arg(marca->CRZ + 1)
                                    .arg(diaDaZ ? diaDaZ->toString(QStringLiteral("dd/MM/yyyy"))
                                                : QStringLiteral("nenhum dia do banco")));
            const bool temArquivo = QFileInfo::exists(UPAF::ArquivoDoDiaReducaoZ(marca->Dia));
            if (temArquivo)
                qCInfo(lcReducaoZ).noquote() << "arquivo de registros do dia" << dia << "já existe: mantido";
            FimDoDia(ecf, false, temArquivo ? QString() : dia, crz <= marca->CRZ + 1);
            return;
        }
        if (crz < marca->CRZ)
            return descarta(QStringLiteral("a impressora está na Redução Z %1").arg(crz));
        // The Z not done: the mark must not be of a day the printer left (for a new day's
        // X reading), and must be of a day this till had its movement open.
        const QDate diaImpressora = ecf.DataMovimento().date();
        if (diaImpressora.isValid() && diaImpressora > marca->Dia)
            return descarta(QStringLiteral("a impressora está no dia %1").arg(diaImpressora.toString(QStringLiteral("dd/MM/yyyy"))));
        if (!DiaDeMovimento(marca->Dia))
            return descarta(QStringLiteral("dia sem movimento deste caixa"));
        if (TMovimentoController::MovimentoAberto().Id != 0) {
            // The movement was not closed: the day-end is run again from the menu.
            DesmarcaZEmCurso();
            return;
        }
        // The movement closed for the Z and the printer has not done it. A past fiscal
        // day is asked for by the start-up's own check of the printer's state.
        if (EstadosECF[ecf.Estado()] == QLatin1String("Requer Z"))
            return;
        if (Dialogs::Mensagem(QStringLiteral("É necessário emitir uma Redução Z. Deseja fazer isso agora?"),
                              QStringLiteral("Leitura Z"), Dialogs::icPergunta, Dialogs::btYesNo) != Dialogs::mrYes)
            return;
        // The stop may have come while the movement's closing report was printing: the Z
        // needs the printer free, so the report is ended (a document of its own).
        if (ecf.Estado() == estRelatorio) {
            ecf.FechaRelatorio();
            UPAF::GravaDocumentoR06(QStringLiteral("RG"), QStringLiteral("N"));
        }
        EcfReducaoZ();
    });
}

}  // namespace

void RetomaReducaoZ()
{
    if (!FDataModule)
        return;
    gNaRetomada = true;
    struct Fim {
        ~Fim() { gNaRetomada = false; }
    } fim;
    // An account a stop left half issued is settled first: its coupon's sale and payment
    // belong to the movement and registers to come.
    DiarioImpressora::AcertaContas();
    CompletaRegistrosZ();
    RetomaZEmCurso();
    GeraArquivosPendentes();
}

}  // namespace UECF
