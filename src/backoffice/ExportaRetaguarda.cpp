// The export jobs of the back-office job form: the sale, cancelled-coupon and Script
// file records appended to the day file, and the day files sent to the shared folder.

#include "UCargaPDV.h"

#include "ArquivoCompartilhado.h"
#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ParcelaController.h"
#include "ParcelaVO.h"
#include "Relogio.h"
#include "ReservaDocumento.h"
#include "TotalTipoPagamentoController.h"
#include "UDataModule.h"
#include "VendaController.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtDebug>

namespace {

// Decimals with "." whatever the process format.
const TFormatSettings& FormatoPonto()
{
    // Built once, on the first call, as a copy of FormatoBrasil with only the separators changed,
    // so that format itself stays untouched and both Dec overloads share one constant object.
    static const TFormatSettings formato = [] {
        TFormatSettings f = FormatoBrasil();
        f.DecimalSeparator = u'.';
        f.ThousandSeparator = QChar();
        return f;
    }();
    return formato;
}

// Together with Int and Aspas below, this gives the field builders their text: amounts with a
// decimal point, whole numbers bare, strings quoted.
QString Dec(Currency Valor) { return CurrToStr(Valor, FormatoPonto()); }

// The shared folder's export semaphore, which the tills of the shop share: taken by
// creating it only when it does not exist, with this till's name inside. One this till
// left (a copy that failed) is taken again; one of another till untouched for two
// minutes was left by a till that stopped, and is taken over. False while another till
// holds it (or the folder cannot be written): the records wait in the day file for the
// next export.
bool TomaSemaforo(const QString& Semaforo, const QByteArray& Dono)
{
    // Never through a link: it could create or empty a file outside the shared folder
    // (a new name is created exclusively, which does not follow one either).
    if (ArquivoCompartilhado::EhLink(Semaforo)) {
        qWarning().noquote() << "Exportação: o semáforo" << Semaforo << "é um link";
        return false;
    }
    // Two rounds are enough: the first may find a semaphore left behind and remove it, the second
    // creates this till's own. If another till creates one in between, the second round reads that
    // till's name with a fresh time and gives up.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        QFile novo(Semaforo);
        // NewOnly fails when the file exists, so creating it is both the test and the taking. A
        // separate existence check before it would let two tills pass at once.
        if (novo.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // The 2 counts the CR LF after the name. The flush brings out a write error here,
            // while the semaphore can still be withdrawn.
            const bool escrito = novo.write(Dono + "\r\n") == Dono.size() + 2 && novo.flush();
            novo.close();
            if (escrito)
                return true;
            // A semaphore without its full name would match no till and hold up the others until
            // its two minutes had passed, so it is removed.
            QFile::remove(Semaforo);
            return false;
        }
        QFile atual(Semaforo);
        if (!atual.open(QIODevice::ReadOnly))
            return false;
        // trimmed() drops the CR LF written with the name, so the comparison is of the bare name.
        const bool meu = atual.readAll().trimmed() == Dono;
        atual.close();
        const QDateTime alterado = QFileInfo(Semaforo).lastModified();
        // Counted in whole seconds from the file's last change: at 120 the semaphore is still
        // held, at 121 it may be taken over. A time that cannot be read never counts as abandoned.
        const bool abandonado = alterado.isValid() && alterado.secsTo(Agora()) > 120;
        if ((!meu && !abandonado) || !QFile::remove(Semaforo))
            return false;
    }
    return false;
}

// The semaphore given back, when it is still this till's.
void DevolveSemaforo(const QString& Semaforo, const QByteArray& Dono)
{
    QFile atual(Semaforo);
    if (!atual.open(QIODevice::ReadOnly))
        return;
    // During a long copy another till may have taken the semaphore over as abandoned. Comparing
    // the name again keeps this till from removing the other one's.
    const bool meu = atual.readAll().trimmed() == Dono;
    atual.close();
    if (meu)
        QFile::remove(Semaforo);
}
QString Dec(double Valor) { return FloatToStr(Valor, FormatoPonto()); }
QString Int(qint64 Valor) { return QString::number(Valor); }
// Quotes inside the text are doubled, so D'Avila becomes 'D''Avila'. The copy is needed because
// replace works in place.
QString Aspas(const QString& Texto) { return u'\'' + QString(Texto).replace(u'\'', QStringLiteral("''")) + u'\''; }

// The day file, appended a line at a time (Windows-1252, CR LF, each line flushed).
class TArquivoDia {
public:
    // Append creates a missing file but not a missing folder, so callers run mkpath first. A
    // failed open throws, hence an object that exists has its file open, and the file closes with
    // it.
    explicit TArquivoDia(const QString& Caminho) : FArquivo(Caminho)
    {
        if (!FArquivo.open(QIODevice::WriteOnly | QIODevice::Append))
            throw EFOpenError(QStringLiteral("Não foi possível abrir o arquivo ") + Caminho);
    }
    // The fields, each followed by "|".
    void Registro(const QStringList& Campos) { Linha(Campos.join(u'|') + u'|'); }
    // Registro writes through here too. Text and line end go out in one buffer, and a short write
    // or failed flush throws, leaving the lines already written in the file. Without the Text open
    // flag, Qt does not alter the CR LF.
    void Linha(const QString& Texto)
    {
        const QByteArray bytes = CodificaPagina(Texto, 1252) + "\r\n";
        if (FArquivo.write(bytes) != bytes.size() || !FArquivo.flush())
            throw Exception(QStringLiteral("Falha ao gravar o arquivo ") + FArquivo.fileName());
    }

private:
    QFile FArquivo;
};

// The day file of the date: "Script/C<IdCaixa>E<IdEmpresa>-dd-mm-yyyy.txt".
QString NomeDia(const QDate& Data)
{
    // Till 2 of company 1 gets C2E1- followed by a two-digit day, a two-digit month and a
    // four-digit year. EnviaDiaParaRetaguarda recognises earlier day files by this same pattern,
    // so the two must change together.
    return QStringLiteral("C%1E%2-%3.txt")
        .arg(gConfiguracao.IdCaixa)
        .arg(gConfiguracao.IdEmpresa)
        .arg(Data.toString(QStringLiteral("dd-MM-yyyy")));
}

// Ends in a slash because callers append the file name directly.
QString PastaScript() { return PastaPrograma() + QStringLiteral("Script/"); }

// The records of one sale in their export form.
struct TVendaExportada {
    TVendaCabecalhoVO Cabecalho;
    QList<TVendaDetalheVO> Itens;
    QList<TTotalTipoPagamentoVO> Pagamentos;
    // Empty when the sale has no instalment account; Parcelas then stays empty too and no account
    // records are written.
    std::optional<TContasPagarReceberVO> Conta;
    QList<TContasParcelasVO> Parcelas;
    // The start of the key of each record of one export; the items, payments and account records
    // add their own suffix.
    QString Chave;
};

// The sale is the one RetornaCabecalhoDaUltimaVenda gives; callers cannot name another. Without a
// sale it throws, while a sale without items, payments or instalments just gets empty lists.
// Momento goes only into the key.
TVendaExportada LeVenda(const QDateTime& Momento)
{
    TVendaExportada v;
    const std::optional<TVendaCabecalhoVO> cabecalho = TVendaController::RetornaCabecalhoDaUltimaVenda();
    if (!cabecalho)
        throw Exception(QStringLiteral("Venda não encontrada para exportação."));
    v.Cabecalho = *cabecalho;
    v.Itens = TVendaController::RetornaDetalheDaUltimaVenda(v.Cabecalho.Id).value_or(QList<TVendaDetalheVO>());
    v.Pagamentos = TTotalTipoPagamentoController::RetornaMeiosPagamentoDaUltimaVenda(v.Cabecalho.Id)
                       .value_or(QList<TTotalTipoPagamentoVO>());
    int idVenda = v.Cabecalho.Id;
    v.Conta = TParcelaController::RetornaCabecalhoDaParcela(idVenda);
    if (v.Conta)
        v.Parcelas = TParcelaController::RetornaDetalheDaParcela(v.Conta->Id).value_or(QList<TContasParcelasVO>());
    // With company 1, a till name whose digits are 02, sale 57 and COO 1234, the key starts
    // E1X02V57C1234D and ends in the fourteen digits of day, month, year, hour, minute and second.
    // The moment makes a later export of the same sale carry another key.
    v.Chave = QStringLiteral("E") + Int(gConfiguracao.IdEmpresa) + u'X' + Biblioteca::ApenasDigitos(gConfiguracao.NomeCaixa) +
              u'V' + Int(v.Cabecalho.Id) + u'C' + Int(v.Cabecalho.COO) + u'D' +
              Biblioteca::ApenasDigitos(Momento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    return v;
}

// VCB fields 3 to 40; COO quoted for the cancel twin.
QStringList CamposVCB(const TVendaCabecalhoVO& c, bool CooAspas)
{
    // These 38 values are told apart by position alone, so adding, dropping or moving one shifts
    // what follows it. The closing value differs between the two callers, so each appends its own.
    return {Aspas(gConfiguracao.NomeCaixa), Int(c.Id), Int(gConfiguracao.IdEmpresa), Int(c.IdCliente),
            Int(c.IdVendedor), Int(c.IdMovimento), Int(c.IdDAV), Int(c.IdPreVenda), Aspas(c.SerieEcf), Int(c.CFOP),
            CooAspas ? Aspas(Int(c.COO)) : Int(c.COO), Int(c.CCF), Aspas(c.DataVenda), Aspas(c.HoraVenda),
            Dec(c.ValorVenda), Dec(c.TaxaDesconto), Dec(c.Desconto), Dec(c.TaxaAcrescimo), Dec(c.Acrescimo),
            Dec(c.ValorFinal), Dec(c.ValorRecebido), Dec(c.Troco), Dec(c.ValorCancelado), Dec(c.TotalProdutos),
            Dec(c.TotalDocumentos), Dec(c.BaseICMS), Dec(c.ICMS), Dec(c.ICMSOutras), Dec(c.ISSQN), Dec(c.PIS),
            Dec(c.COFINS), Dec(c.AcrescimoItens), Dec(c.DescontoItens), Aspas(c.StatusVenda), Aspas(c.NomeCliente),
            Aspas(c.CPFouCNPJCliente), Aspas(c.CupomFoiCancelado), Aspas(c.HashTripa)};
}

// VDT fields 3 to 42.
QStringList CamposVDT(const TVendaDetalheVO& d)
{
    // Product, quantity and stock flag lead the list and come again further on among the item's
    // columns. The flag is bare the first time and quoted the second, so neither place can stand
    // for the other.
    return {Int(d.IdProduto), Dec(d.Quantidade), d.MovimentaEstoque, Aspas(gConfiguracao.NomeCaixa), Int(d.Id),
            Int(gConfiguracao.IdEmpresa), Int(d.IdProduto), Int(d.IdVendaCabecalho), Aspas(d.SerieECF),
            Aspas(d.GTIN), Int(d.Ccf), Int(d.Coo), Int(d.CFOP), Int(d.Item), Dec(d.Quantidade),
            Dec(d.ValorUnitario), Dec(d.ValorTotal), Dec(d.TotalItem), Dec(d.BaseICMS), Dec(d.TaxaICMS),
            Dec(d.ICMS), Dec(d.TaxaDesconto), Dec(d.Desconto), Dec(d.TaxaISSQN), Dec(d.ISSQN), Dec(d.TaxaPIS),
            Dec(d.PIS), Dec(d.TaxaCOFINS), Dec(d.COFINS), Dec(d.TaxaAcrescimo), Dec(d.Acrescimo),
            Dec(d.AcrescimoRateio), Dec(d.DescontoRateio), Aspas(d.TotalizadorParcial), Aspas(d.CST),
            Aspas(d.Cancelado), Aspas(d.MovimentaEstoque), Aspas(d.ECFIcmsST), Aspas(d.HashTripa),
            Int(d.HashIncremento)};
}

// TTP fields 3 to 18.
QStringList CamposTTP(const TTotalTipoPagamentoVO& t)
{
    return {Aspas(gConfiguracao.NomeCaixa), Int(t.Id), Int(gConfiguracao.IdEmpresa), Int(t.IdVenda),
            Int(t.IdTipoPagamento), Aspas(t.SerieEcf), Int(t.Coo), Int(t.Ccf), Int(t.Gnf), Dec(t.Valor),
            Aspas(t.NSU), Aspas(t.Estorno), Aspas(t.Rede), Aspas(t.CartaoDebitoOuCredito), Aspas(t.HashTripa),
            Int(t.HashIncremento)};
}

// CPR fields 3 to 12.
QStringList CamposCPR(const TContasPagarReceberVO& c)
{
    // Neither the account's id nor the sale's id is among these fields. In a CPR record the sale's
    // id travels in the key; the cancel twin puts both in front.
    return {Int(c.IdPlanoContas), Int(c.IdPessoa), Int(c.IdTipoDocumento), Aspas(c.Tipo), Aspas(c.NumeroDocumento),
            Dec(c.Valor), Aspas(c.DataLancamento), Aspas(c.PrimeiroVencimento), Aspas(c.NaturezaLancamento),
            Int(c.QuantidadeParcela)};
}

// PAR fields 3 to 16.
QStringList CamposPAR(const TContasPagarReceberVO& c, const TContasParcelasVO& p)
{
    // The document number belongs to the account, which is why both records are needed here. It
    // goes unquoted, unlike in CamposCPR.
    return {c.NumeroDocumento, Aspas(p.DataEmissao), Aspas(p.DataVencimento), Int(p.NumeroParcela), Dec(p.Valor),
            Dec(p.TaxaJuros), Dec(p.TaxaMulta), Dec(p.TaxaDesconto), Dec(p.ValorJuros), Dec(p.ValorMulta),
            Dec(p.ValorDesconto), Dec(p.TotalParcela), Aspas(p.Historico), Aspas(p.Situacao)};
}

// QFile::copy refuses an existing destination, so the old copy has to go first. If the copy then
// fails the destination may be missing, and a later send puts it back.
bool CopiaSobre(const QString& Origem, const QString& Destino)
{
    if (QFileInfo::exists(Destino) && !QFile::remove(Destino))
        return false;
    return QFile::copy(Origem, Destino);
}

}  // namespace

// The sale is read before the day file is opened, so a missing sale throws without leaving a new
// file behind. RemoteApp plays no part: sending is the work of EnviaDiaParaRetaguarda, which takes
// its folder from FDataModule.
bool TFCargaPDV::ExportaCarga(const QString& RemoteApp)
{
    Q_UNUSED(RemoteApp);
    const QDateTime agora = Agora();
    const TVendaExportada v = LeVenda(agora);
    QDir().mkpath(PastaScript());
    // EnviaDiaParaRetaguarda sends the file named here. The date comes from the same moment as the
    // key, so an export that runs across midnight stays in one file.
    PathVenda = PastaScript() + NomeDia(agora.date());
    TArquivoDia dia(PathVenda);
    // Name and key are fields 1 and 2, CamposVCB fills 3 to 40, and HashIncremento closes the
    // record as field 41.
    dia.Registro(QStringList{QStringLiteral("VCB"), v.Chave} + CamposVCB(v.Cabecalho, false) +
                 QStringList{Int(v.Cabecalho.HashIncremento)});
    for (const TVendaDetalheVO& d : v.Itens)
        dia.Registro(QStringList{QStringLiteral("VDT"), v.Chave + u'I' + Int(d.Id)} + CamposVDT(d));
    for (const TTotalTipoPagamentoVO& t : v.Pagamentos)
        dia.Registro(QStringList{QStringLiteral("TTP"), v.Chave + u'T' + Int(t.Id) + u'P' + Int(t.IdTipoPagamento)} +
                     CamposTTP(t));
    if (v.Conta) {
        dia.Registro(QStringList{QStringLiteral("CPR"), v.Chave + u'Q' + Int(v.Conta->QuantidadeParcela)} +
                     CamposCPR(*v.Conta));
        for (const TContasParcelasVO& p : v.Parcelas)
            dia.Registro(QStringList{QStringLiteral("PAR"), v.Chave + u'P' + Int(p.NumeroParcela) + Int(p.Id)} +
                         CamposPAR(*v.Conta, p));
        // An empty text writes just CR LF, a blank line after the instalments; a sale without an
        // account gets none.
        dia.Linha(QString());
        // The records are flushed by now, so a failure while printing does not take them back.
        ImprimeParcelasECF(v.Cabecalho.NomeCliente, v.Cabecalho.CPFouCNPJCliente, v.Parcelas, v.Conta->Valor,
                           Int(v.Cabecalho.COO));
    }
    return true;
}

// Writes the same sale data as ExportaCarga under CANCELA names. The key holds the moment of this
// export, so it differs from the key the sale was exported with; the ids placed ahead of the
// fields identify the rows without it. Nothing is printed here.
bool TFCargaPDV::ExportaCancelamentoCupom(const QString& RemoteApp)
{
    Q_UNUSED(RemoteApp);
    const QDateTime agora = Agora();
    const TVendaExportada v = LeVenda(agora);
    const QString caixa = gConfiguracao.NomeCaixa;
    const QString empresa = Int(gConfiguracao.IdEmpresa);
    QDir().mkpath(PastaScript());
    PathVenda = PastaScript() + NomeDia(agora.date());
    TArquivoDia dia(PathVenda);
    const TVendaCabecalhoVO& c = v.Cabecalho;
    // Six leading values push the CamposVCB block to fields 7 to 44, and the CCF follows as field
    // 45 where the sale record has HashIncremento.
    dia.Registro(QStringList{QStringLiteral("CANCELAVCB"), v.Chave, empresa, caixa, Int(c.Id), Aspas(Int(c.COO))} +
                 CamposVCB(c, true) + QStringList{Int(c.CCF)});
    for (const TVendaDetalheVO& d : v.Itens)
        dia.Registro(QStringList{QStringLiteral("CANCELAVDT"), v.Chave + u'I' + Int(d.Id), empresa, caixa, Int(d.Id),
                                 Int(d.IdVendaCabecalho)} +
                     CamposVDT(d));
    for (const TTotalTipoPagamentoVO& t : v.Pagamentos)
        dia.Registro(QStringList{QStringLiteral("CANCELATTP"), v.Chave + u'T' + Int(t.Id) + u'P' + Int(t.IdTipoPagamento),
                                 empresa, caixa, Int(t.Id), Int(t.IdVenda)} +
                     CamposTTP(t));
    if (v.Conta) {
        // The key suffix is C and the account's id, not Q and the number of instalments as in the
        // sale's CPR. The company is not repeated in front, here or in the instalment records.
        dia.Registro(QStringList{QStringLiteral("CANCELACPR"), v.Chave + u'C' + Int(v.Conta->Id), caixa,
                                 Int(v.Conta->Id), Int(v.Conta->IdEcfVendaCabecalho)} +
                     CamposCPR(*v.Conta));
        for (const TContasParcelasVO& p : v.Parcelas)
            dia.Registro(QStringList{QStringLiteral("CANCELAPAR"), v.Chave + u'P' + Int(p.Id) + caixa,
                                     Int(p.NumeroParcela), Int(p.Id)} +
                         CamposPAR(*v.Conta, p));
    }
    return true;
}

// PathVenda is set even when there is no table file, so a send that follows still finds the day's
// name. A missing table file counts as success.
bool TFCargaPDV::ExportaTabela(const QString& PathTabela)
{
    QDir().mkpath(PastaScript());
    PathVenda = PastaScript() + NomeDia(Hoje());
    if (!QFileInfo::exists(PathTabela))
        return true;
    // On the first export of the day the table file becomes the day file byte for byte, its line
    // ends as they stand; only the appending path below normalises them.
    if (!QFileInfo::exists(PathVenda)) {
        if (!QFile::copy(PathTabela, PathVenda))
            throw Exception(QStringLiteral("Falha ao copiar o arquivo ") + PathTabela);
        return true;
    }
    QFile tabela(PathTabela);
    if (!tabela.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Não foi possível abrir o arquivo ") + PathTabela);
    // A file ending in a line feed splits into one empty piece too many: "a\nb\n" gives a, b and
    // an empty one. Dropping it avoids a blank line, and makes an empty table file add nothing.
    QList<QByteArray> linhas = tabela.readAll().split('\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    QFile dia(PathVenda);
    if (!dia.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EFOpenError(QStringLiteral("Não foi possível abrir o arquivo ") + PathVenda);
    // Each line is a copy, so it can be changed in place. A CR is removed before CR LF is added,
    // which gives both kinds of source line the same end. The bytes are not decoded, so the table
    // file's encoding reaches the day file unchanged.
    for (QByteArray linha : linhas) {
        if (linha.endsWith('\r'))
            linha.chop(1);
        linha += "\r\n";
        if (dia.write(linha) != linha.size())
            throw Exception(QStringLiteral("Falha ao gravar o arquivo ") + PathVenda);
    }
    return true;
}

// Prints only when the setting is exactly 1 and there are instalments. The controller takes coo
// before the total and the list, an order unlike this method's own.
void TFCargaPDV::ImprimeParcelasECF(const QString& Nome, const QString& cpf, const QList<TContasParcelasVO>& ListaParcela,
                                    Currency TotalParcela, const QString& coo)
{
    if (gConfiguracao.ImprimeParcelas == 1 && !ListaParcela.isEmpty())
        TParcelaController::ImprimeParcelas(Nome, cpf, coo, TotalParcela, ListaParcela);
}

// Needs PathVenda set by one of the exports above. Whole files replace their shared copies, so
// sending again does not repeat records.
void TFCargaPDV::EnviaDiaParaRetaguarda()
{
    // Without a shared folder the records stay in the day file.
    if (!FDataModule || FDataModule->RemoteAppPath.trimmed().isEmpty())
        return;
    const QString remota = CaminhoLocal(IncluiDelimitador(FDataModule->RemoteAppPath));
    const QString semaforo = remota + QStringLiteral("Semaforo");
    const QByteArray dono = ReservaDocumento::Terminal().toUtf8();
    if (!TomaSemaforo(semaforo, dono))
        return;
    // Earlier day files of this till and company whose shared copy is missing or
    // shorter (an export that could not reach the shared folder) go along.
    const QRegularExpression nomeDia(QStringLiteral("^C%1E%2-\\d\\d-\\d\\d-\\d{4}\\.txt$")
                                         .arg(gConfiguracao.IdCaixa)
                                         .arg(gConfiguracao.IdEmpresa),
                                     QRegularExpression::CaseInsensitiveOption);
    const QString atual = QFileInfo(PathVenda).fileName();
    const QFileInfoList dias = QDir(PastaScript()).entryInfoList(QDir::Files);
    for (const QFileInfo& f : dias) {
        // The current file is left out because it is copied last, whatever the size of its shared
        // copy.
        if (f.fileName() == atual || !nomeDia.match(f.fileName()).hasMatch())
            continue;
        const QFileInfo compartilhada(remota + f.fileName());
        // Day files grow by appending, so size shows what is lacking: 900 bytes here against 600
        // in the shared folder is copied, equal sizes are skipped. A copy that fails is not
        // reported; the same test finds it at the next send.
        if (!compartilhada.exists() || compartilhada.size() < f.size())
            CopiaSobre(f.filePath(), compartilhada.filePath());
    }
    // After a failed copy the semaphore stays, with this till's name in it: the next send from
    // here takes it again at once, while other tills wait out the two minutes.
    if (CopiaSobre(PathVenda, remota + atual)) {
        QCoreApplication::processEvents();
        DevolveSemaforo(semaforo, dono);
    }
}
