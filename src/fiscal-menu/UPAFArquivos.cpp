/*
 * Produces the signed text files of the fiscal menu: product table, stock position, sales by
 * customer document and the digest list. Each generator clears its block of the shared ZIVoPAF
 * component, fills its records from the database and configuration, saves, signs and then reports
 * the path. The product and stock files go through GravaBloco, the other two are saved by the
 * component and signed by Assina; either way a file whose signing fails is removed. The block
 * objects live in the data module, so FDataModule must exist and records stay there until cleared.
 */
#include "UPAFArquivos.h"

#include "Biblioteca.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "EAD.h"
#include "EmpresaController.h"
#include "Exception.h"
#include "Formatacao.h"
#include "ConfiguracaoVO.h"
#include "Globais.h"
#include "IniFile.h"
#include "ProdutoController.h"
#include "RegistroRController.h"
#include "UDataModule.h"
#include "UPAF.h"
#include "paf/ZIVoPAF.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {
const QString SemProdutos = QStringLiteral("Não existem produtos na tabela.");

// The unit of a product, marked when the product row was altered outside the program.
QString UnidadeMarcada(const TProdutoVO& Produto)
{
    // A nonzero HashIncremento marks the row as altered; the mark is question marks filling the
    // unit to six characters.
    return Produto.HashIncremento != 0 ? UPAF::Interroga(Produto.UnidadeProduto, 6) : Produto.UnidadeProduto;
}

// True when the stored row count of the product table does not match it.
bool ProdutosAlterados()
{
    // ExisteVerificao answers true when the count matches, hence the negation.
    return !FDataModule->ExisteVerificao(QStringLiteral("PRD"), QStringLiteral("PRODUTO"), FDataModule->Conexao());
}

// Gives a reference to the data module's own component, so all the generators work on the same
// blocks and folder.
TZIVoPAF& PAF()
{
    return *FDataModule->ZIVoPAF;
}


// Signs a file the component saved in its folder; a file that cannot be signed is
// removed (no unsigned legal file is left behind) and the signer's error goes on.
void Assina(const QString& Arquivo)
{
    const QString Nome = PAF().Path() + Arquivo;
    try {
        TEAD_Class::SingEAD(Nome);
    } catch (...) {
        // Deletion comes before the rethrow, so the caller sees the original error with the file
        // already gone.
        QFile::remove(Nome);
        throw;
    }
}

// Runs Produtos' loader: the message when it answers no list, else the stock file.
void EstoqueDe(const std::optional<QList<TProdutoVO>>& Produtos)
{
    // No list and an empty list are treated alike: the user is told and any earlier PAF_E.txt
    // stays as it was.
    if (!Produtos || Produtos->isEmpty()) {
        Dialogs::Informacao(SemProdutos);
        return;
    }
    UPAF::GeraArquivoEstoque(*Produtos);
}

// The file is opened again at each call, so an edited setting takes effect without a restart;
// Padrao is returned when the key is absent.
QString LeConexaoIni(const QString& Chave, const QString& Padrao)
{
    const TIniFile Ini(PastaPrograma() + QStringLiteral("Conexao.ini"));
    return Ini.ReadString(QStringLiteral("PAF"), Chave, Padrao);
}
}  // namespace

namespace UPAF {

QString Interroga(const QString& Texto, int Tamanho)
{
    return Texto.size() < Tamanho ? Texto + QString(Tamanho - Texto.size(), u'?') : Texto;
}

// Writes one block as a signed file and returns its full path. Escreve must only add lines to
// Escritor's content, since saving and signing happen here after it returns. The records must be
// filled before the call, and they are gone after it, whether it succeeds or raises.
QString GravaBloco(TZIVoPAFEscritor& Escritor, const QString& Arquivo, const std::function<void()>& Escreve)
{
    const QString Nome = PAF().Path() + Arquivo;
    // The old file goes first, so a failure cannot leave an earlier file looking like the new
    // result.
    QFile::remove(Nome);
    // Lines left from an earlier use of the same writer would otherwise be saved at the top of
    // this file.
    Escritor.Conteudo().clear();
    Escritor.SetNomeArquivo(Nome);
    try {
        Escreve();
        Escritor.SaveToFile();
        // Signing works on the file on disk, so it has to follow SaveToFile.
        TEAD_Class::SingEAD(Nome);
    } catch (...) {
        // A failure in writing, saving or signing removes the file and empties the writer, so the
        // next generation starts clean, and then the error goes on.
        QFile::remove(Nome);
        Escritor.Conteudo().clear();
        Escritor.LimpaRegistros();
        throw;
    }
    Escritor.Conteudo().clear();
    Escritor.LimpaRegistros();
    return Nome;
}

}  // namespace UPAF

namespace UPAF {

QString MensagemArquivo(const QString& Arquivo)
{
    return QStringLiteral("Arquivo armazenado em: ") + PastaPrograma() + Arquivo;
}

std::optional<TEmpresaVO> EmpresaConfigurada()
{
    std::optional<TEmpresaVO> Empresa = TEmpresaController::PegaEmpresa(FDataModule->EmpresaID);
    // A record with Id 0 is turned into "no company", so callers need to test just the optional.
    if (Empresa && Empresa->Id == 0)
        return std::nullopt;
    return Empresa;
}

QString ProgramaRetaguarda()
{
    return LeConexaoIni(QStringLiteral("ProgramaRetaguarda"), QStringLiteral("Retaguarda.exe"));
}

QString ProgramaComanda()
{
    return LeConexaoIni(QStringLiteral("ProgramaComanda"), QStringLiteral("Comanda.exe"));
}

void GeraArquivoTabelaProdutos()
{
    // The product list is checked before the block is touched, so with no products neither the
    // records nor an existing PAF_P.txt change.
    const std::optional<QList<TProdutoVO>> Produtos = TProdutoController::TabelaProduto();
    if (!Produtos || Produtos->isEmpty()) {
        Dialogs::Informacao(SemProdutos);
        return;
    }
    TPAF_P& P = PAF().PAF_P();
    P.LimpaRegistros();
    PegaEmpresaPAF(P.RegistroP1);
    // This must follow PegaEmpresaPAF, which fills the header: marking earlier would be
    // overwritten. The row count marks the company name, while each altered row marks its own
    // unit.
    if (ProdutosAlterados())
        P.RegistroP1.RAZAOSOCIAL = Interroga(P.RegistroP1.RAZAOSOCIAL, 50);
    for (const TProdutoVO& Produto : *Produtos) {
        // New appends a record and returns a reference to it, so the assignments below fill the
        // stored record directly.
        TRegistroP2& r = P.RegistroP2.New();
        r.COD_MERC_SERV = Produto.GTIN;
        r.DESC_MERC_SERV = Produto.DescricaoPDV;
        r.UN_MED = UnidadeMarcada(Produto);
        r.IAT = Produto.IAT;
        r.IPPT = Produto.IPPT;
        r.ST = Produto.PafProdutoST;
        r.ALIQ = Currency::FromDouble(Produto.AliquotaICMS);
        r.VL_UNIT = Currency::FromDouble(Produto.ValorVenda);
    }
    // The lines land in the file in the order of these calls: header, products, then the P9
    // record.
    GravaBloco(P, QStringLiteral("PAF_P.txt"), [&] {
        P.WriteRegistroP1();
        P.WriteRegistroP2();
        P.WriteRegistroP9();
    });
    Dialogs::Informacao(MensagemArquivo(QStringLiteral("PAF_P.txt")));
}

void GeraEstoqueTotal()
{
    EstoqueDe(TProdutoController::TabelaProduto());
}

void GeraEstoqueCodigo(int CodigoInicio, int CodigoFim)
{
    EstoqueDe(TProdutoController::TabelaProduto(CodigoInicio, CodigoFim));
}

void GeraEstoqueSelecionados(const QString& Codigos)
{
    // The typed codes are turned into ids one by one and joined again with commas, so the
    // controller receives the parsed ids rather than the user's raw text.
    QStringList ids;
    try {
        for (const QVariant& Id : IdsDosProdutos(Codigos))
            ids << Id.toString();
    } catch (const EConvertError&) {
        // A code that is no number ends in the same "no products" message as an empty selection,
        // not in an error.
        EstoqueDe(std::nullopt);
        return;
    }
    EstoqueDe(TProdutoController::TabelaProduto(ids.join(u',')));
}

void GeraEstoqueNome(const QString& NomeInicio, const QString& NomeFim)
{
    EstoqueDe(TProdutoController::TabelaProduto(NomeInicio, NomeFim));
}

// Writes PAF_E.txt for the products given. A missing company or R01 does not stop it: the header
// fields that come from it are just not filled. A bad stock date does stop it, before the block is
// cleared or the old file removed.
void GeraArquivoEstoque(const QList<TProdutoVO>& Produtos)
{
    const std::optional<TEmpresaVO> Empresa = EmpresaConfigurada();
    const std::optional<TR01VO> R01 = TRegistroRController::RegistroR01();
    // The stock position: the date part of the configuration's stamp and its time.
    const QString Data = gConfiguracao.DataAtualizacaoEstoque.trimmed().left(10);
    StrToDate(Data);  // an empty or broken date stops here
    const QDateTime DataEstoque = StrToDateTime(Data + u' ' + gConfiguracao.HoraAtualizacaoEstoque.trimmed());

    TPAF_E& E = PAF().PAF_E();
    E.LimpaRegistros();
    TRegistroE1& E1 = E.RegistroE1;
    if (R01) {
        E1.CNPJ = R01->CnpjEmpresa;
        E1.NUM_FAB = R01->SerieEcf;
        // The header counts as valid only while the R01 row's HashIncremento is 0.
        E1.RegistroValido = R01->HashIncremento == 0;
    }
    if (Empresa) {
        E1.IE = Empresa->InscricaoEstadual;
        E1.IM = Empresa->InscricaoMunicipal;
        E1.RAZAOSOCIAL = Empresa->RazaoSocial;
        E1.MF_ADICIONAL = Empresa->MFEcf;
        E1.TIPO_ECF = Empresa->TipoEcf;
        E1.MARCA_ECF = Empresa->MarcaECF;
        E1.MODELO_ECF = Empresa->ModeloECF;
    }
    // The configuration's counter marks the printer model and the product row count marks the
    // company name, so the two alterations show in different fields. Both marks must come after
    // the company block above, which assigns these fields.
    if (gConfiguracao.Increment > 0)
        E1.MODELO_ECF = Interroga(E1.MODELO_ECF, 50);
    if (ProdutosAlterados())
        E1.RAZAOSOCIAL = Interroga(E1.RAZAOSOCIAL, 50);
    E1.DT_EST = DataEstoque;

    for (const TProdutoVO& Produto : Produtos) {
        TRegistroE2& r = E.RegistroE2.New();
        r.COD_MERC = Produto.GTIN;
        r.DESC_MERC = Produto.DescricaoPDV;
        r.UN_MED = UnidadeMarcada(Produto);
        r.QTDE_EST = Currency::FromDouble(Produto.QtdeEstoque);
    }
    GravaBloco(E, QStringLiteral("PAF_E.txt"), [&] {
        E.WriteRegistroE1();
        E.WriteRegistroE2();
        E.WriteRegistroE9();
    });
    Dialogs::Informacao(MensagemArquivo(QStringLiteral("PAF_E.txt")));
}

// Totals one calendar month of finished sales per customer document, for one customer or, with
// CPFCNPJ empty, for all identified ones. A month without sales still produces a signed file, with
// no Z4 records.
void GeraVendasIdentificadas(const QString& CPFCNPJ, int Mes, int Ano)
{
    // QDate rejects a month such as 13, so the error is raised before any record is cleared.
    const QDate Inicio(Ano, Mes, 1);
    if (!Inicio.isValid())
        throw EConvertError(QStringLiteral("Mês ou ano inválido"));
    // Going to the next month and back one day finds the last day in any month: 01/02/2024 gives
    // 01/03/2024, then 29/02/2024.
    const QDate Fim = Inicio.addMonths(1).addDays(-1);

    TPAF_Z& Z = PAF().PAF_Z();
    Z.LimpaRegistros();
    PegaEmpresaPAF(Z.RegistroZ1);
    PegaR01(Z.RegistroZ2);
    if (const std::optional<TR01VO> R01 = TRegistroRController::RegistroR01()) {
        Z.RegistroZ3.LAUDO = R01->NumeroLaudoPaf;
        Z.RegistroZ3.NOME = R01->NomePafEcf;
        Z.RegistroZ3.VERSAO = R01->VersaoPafEcf;
    }

    // The customer's sales: finished coupons only (a cancelled coupon, or one never
    // finished, sold nothing).
    QString Sql = QStringLiteral(
        "select CPF_CNPJ_CLIENTE, max(NOME_CLIENTE) as NOME_CLIENTE, sum(VALOR_FINAL) as VL_TOTAL, "
        "min(DATA_VENDA) as DT_INI, max(DATA_VENDA) as DT_FIM from ECF_VENDA_CABECALHO "
        "where STATUS_VENDA = 'F' and DATA_VENDA between ? and ? and ");
    // The bound values must follow the order of the placeholders: the two dates first, then the
    // document when one is asked for.
    QVariantList Valores{Inicio, Fim};
    if (CPFCNPJ.isEmpty()) {
        // Sales without a customer document are left out, otherwise they would form a group of
        // their own.
        Sql += QStringLiteral("CPF_CNPJ_CLIENTE is not null and CPF_CNPJ_CLIENTE <> ''");
    } else {
        Sql += QStringLiteral("CPF_CNPJ_CLIENTE = ") + ConsultaBanco::TextoLivre();
        // The document is bound as a value, added in the same branch as its placeholder so that
        // the counts agree.
        Valores << CPFCNPJ;
    }
    Sql += QStringLiteral(" group by CPF_CNPJ_CLIENTE order by CPF_CNPJ_CLIENTE");
    QSqlQuery q(FDataModule->Conexao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q, Sql, Valores);
    while (q.next()) {
        TRegistroZ4& r = Z.RegistroZ4.New();
        r.CPF_CNPJ = q.value(0).toString().trimmed();
        r.VL_TOTAL = ConsultaBanco::Moeda(q.value(2));
        // The dates are the customer's first and last sale within the month, not the month's
        // limits; the time is set to midnight.
        r.DATA_INI = QDateTime(q.value(3).toDate(), QTime(0, 0));
        r.DATA_FIM = QDateTime(q.value(4).toDate(), QTime(0, 0));
    }

    const QString Arquivo = QStringLiteral("VendasPorCNPJOUCPF.txt");
    // The component writes into its own folder, where Assina then looks for the same name.
    PAF().SaveToFile_Z(Arquivo);
    Assina(Arquivo);
    Dialogs::Informacao(MensagemArquivo(Arquivo));
}

// Lists the digests of the installed program files, signs the list and returns the digest of the
// list itself in MD5. MD5 is assigned only after signing succeeds, so on an error before that the
// caller's text is unchanged.
void GeraArquivoMD5(QString& MD5)
{
    const std::optional<TR01VO> R01 = TRegistroRController::RegistroR01();
    TPAF_N& N = PAF().PAF_N();
    N.LimpaRegistros();
    PegaR01(N.RegistroN1);
    QStringList Arquivos;
    if (R01) {
        N.RegistroN2.LAUDO = R01->NumeroLaudoPaf;
        N.RegistroN2.NOME = R01->NomePafEcf;
        N.RegistroN2.VERSAO = R01->VersaoPafEcf;
        // The main executable's name is known only from R01; without that row the list starts at
        // the back-office program.
        Arquivos << R01->PrincipalExecutavel;
    }
    Arquivos << ProgramaRetaguarda();
    // The account program is listed only when R01 exists and its RAMOEMP is above 1.
    if (R01 && R01->RAMOEMP > 1)
        Arquivos << ProgramaComanda();
    Arquivos << QStringLiteral("BemaMFD2.dll") << QStringLiteral("CONVECF.dll") << QStringLiteral("swmfd.dll")
             << QStringLiteral("CONVECF95.dll") << QStringLiteral("BemaFI32.dll") << QStringLiteral("BemaMFD.dll")
             << QStringLiteral("CONVECF98.dll") << QStringLiteral("DarumaFrameWork.dll")
             << QStringLiteral("InterfaceEpson.dll") << QStringLiteral("SerialMFD.dll") << QStringLiteral("SERSWEDA.dll");
    for (const QString& Nome : Arquivos) {
        // Only the files this installation has: a printer library of another brand
        // that is not installed is no file of the program.
        if (!QFileInfo(PastaPrograma() + Nome).isFile())
            continue;
        TRegistroN3& r = N.RegistroN3.New();
        r.NOME_ARQUIVO = Nome;
        r.MD5 = Biblioteca::HashMd5Arquivo(PastaPrograma() + Nome);
    }

    const QString Arquivo = QStringLiteral("ArquivoMD5.txt");
    PAF().SaveToFile_N(Arquivo);
    Assina(Arquivo);
    // The digest is taken after signing, so it matches the file as delivered; taken earlier it
    // would miss the signature. It reads from the program folder, which therefore has to be the
    // component's folder too.
    MD5 = Biblioteca::HashMd5Arquivo(PastaPrograma() + Arquivo);

    const QString Auxiliar = PastaPrograma() + QStringLiteral("ArquivoAuxiliar.ini");
    // The digest is stored, enciphered, only in an auxiliary file that already exists; none is
    // created here.
    if (QFile::exists(Auxiliar)) {
        TIniFile Ini(Auxiliar);
        Ini.WriteString(QStringLiteral("MD5"), QStringLiteral("ARQUIVOS"), Biblioteca::CifraTexto(QStringLiteral("C"), MD5));
    }
    // Only the message depends on this setting: the file, the digest and the auxiliary entry are
    // already done.
    if (gConfiguracao.SS != QLatin1StringView("SIM"))
        Dialogs::Informacao(MensagemArquivo(Arquivo));
}

}  // namespace UPAF
