// The fiscal printer component: the printer's six tables (tax rates, non-taxed
// totalisers, payment methods, management reports, non-fiscal receipts and units of
// measure), kept by the driver. The component labels each call for the command log,
// converts descriptions between the program's text and the printer's code page, and
// lets a search inside another operation be logged under that operation.

#include "ZIVoECF.h"

#include "CodePage.h"
#include "Formatacao.h"
#include "Textos.h"

#include <QScopeGuard>

namespace {
// A label's text in the system code page.
QByteArray TextoRotulo(const QString& Valor) { return CodificaPagina(Valor, cpSistema); }

// "Nome( a , b )": the pieces joined by Separador between "( " and " )".
QByteArray RotuloComArgumentos(const char* Nome, const QStringList& Argumentos,
                               const QString& Separador = QStringLiteral(" , "))
{
    // The pieces are joined first and the whole label is converted once. An empty piece keeps its
    // separator, so the pieces "18", "T" and "" under ProgramaAliquota give "ProgramaAliquota( 18
    // , T ,  )", and a missing position can still be seen in the log.
    return TextoRotulo(QLatin1String(Nome) + QStringLiteral("( ") + Argumentos.join(Separador) +
                       QStringLiteral(" )"));
}

// Each row's description, held as the printer's bytes one character per byte, in the
// program's text.
template <class Lista>
void DecodificaDescricoes(TZIVoECF& ECF, Lista* L)
{
    // A null list is left alone. toLatin1 gets the printer's bytes back only while every character
    // still stands for one byte. Run this once per load, on rows still holding raw bytes: a second
    // pass would take decoded text for printer bytes and spoil it.
    if (L)
        for (auto* item : *L)
            item->SetDescricao(ECF.DecodificarPaginaDeCodigoECF(item->Descricao().toLatin1()));
}
}  // namespace

// ---- the lists

#define LISTA(Tipo, Nome)     \
    Tipo* TZIVoECF::Nome()    \
    {                         \
        Rotulo(#Nome);        \
        return fsECF->Nome(); \
    }

// Each getter labels the call with its own name and returns the driver's list itself, not a copy,
// so what a caller changes in the rows is changed for the driver too.
LISTA(TZIVoECFAliquotas, Aliquotas)
LISTA(TZIVoECFFormasPagamento, FormasPagamento)
LISTA(TZIVoECFRelatoriosGerenciais, RelatoriosGerenciais)
LISTA(TZIVoECFComprovantesNaoFiscais, ComprovantesNaoFiscais)
LISTA(TZIVoECFUnidadesMedida, UnidadesMedida)

#undef LISTA

// ---- loads and totals

#define OPERACAO_TABELA(Nome)                                                                         \
    void TZIVoECF::Nome()                                                                            \
    {                                                                                                \
        ExecutaOperacao({.Rotulo = #Nome, .Verifica = false, .Driver = [this] { fsECF->Nome(); }}); \
    }

OPERACAO_TABELA(CarregaAliquotas)
OPERACAO_TABELA(LerTotaisAliquota)
OPERACAO_TABELA(CarregaTotalizadoresNaoTributados)
OPERACAO_TABELA(LerTotaisTotalizadoresNaoTributados)
OPERACAO_TABELA(LerTotaisFormaPagamento)
OPERACAO_TABELA(LerTotaisRelatoriosGerenciais)
OPERACAO_TABELA(LerTotaisComprovanteNaoFiscal)

#undef OPERACAO_TABELA

// The loads of tables with descriptions: the load, then the descriptions converted (each
// access to the list through the component labels it with the table's name).
#define CARGA_COM_DESCRICOES(Nome, Lista)                                                             \
    void TZIVoECF::Nome()                                                                            \
    {                                                                                                \
        ExecutaOperacao({.Rotulo = #Nome, .Verifica = false, .Driver = [this] { fsECF->Nome(); }}); \
        DecodificaDescricoes(*this, Lista());                                                        \
    }

CARGA_COM_DESCRICOES(CarregaFormasPagamento, FormasPagamento)
CARGA_COM_DESCRICOES(CarregaRelatoriosGerenciais, RelatoriosGerenciais)
CARGA_COM_DESCRICOES(CarregaComprovantesNaoFiscais, ComprovantesNaoFiscais)
CARGA_COM_DESCRICOES(CarregaUnidadesMedida, UnidadesMedida)

#undef CARGA_COM_DESCRICOES

// ---- searches

// The index searches: the index trimmed, labelled when free.
#define BUSCA_INDICE(Tipo, Nome)                                          \
    Tipo* TZIVoECF::Nome(const QString& Indice)                          \
    {                                                                    \
        const QString indice = Trim(Indice);                             \
        RotuloSeLivre(RotuloComArgumentos(#Nome, {indice}).constData()); \
        return fsECF->Nome(indice);                                      \
    }

BUSCA_INDICE(TZIVoECFAliquota, AchaICMSIndice)
BUSCA_INDICE(TZIVoECFTotalizadorNaoTributado, AchaTotalizadorNaoTributadoIndice)
BUSCA_INDICE(TZIVoECFFormaPagamento, AchaFPGIndice)
BUSCA_INDICE(TZIVoECFRelatorioGerencial, AchaRGIndice)
BUSCA_INDICE(TZIVoECFComprovanteNaoFiscal, AchaCNFIndice)
BUSCA_INDICE(TZIVoECFUnidadeMedida, AchaUMDIndice)

#undef BUSCA_INDICE

TZIVoECFAliquota* TZIVoECF::AchaICMSAliquota(QString& AliquotaICMS)
{
    // The label is built before the driver runs because the driver receives AliquotaICMS by
    // reference and may rewrite it; the log then shows the text the caller asked for.
    RotuloSeLivre(RotuloComArgumentos("AchaICMSAliquota", {AliquotaICMS}).constData());
    return fsECF->AchaICMSAliquota(AliquotaICMS);
}

// Finds a rate by its number and type letter instead of by text. Neither argument is changed here,
// so the driver gets exactly the caller's values.
TZIVoECFAliquota* TZIVoECF::AchaICMSAliquota(double Aliquota, QChar Tipo)
{
    // The type letter becomes a one-character string so that it can join the list: the pieces "18"
    // and "T" give "AchaICMSAliquota( 18 , T )".
    RotuloSeLivre(RotuloComArgumentos("AchaICMSAliquota", {FloatToStr(Aliquota), QString(Tipo)}).constData());
    return fsECF->AchaICMSAliquota(Aliquota, Tipo);
}

// Sets no label of its own, unlike the index searches above, so a label already in force stays as
// it is. The index is trimmed in the same way as theirs.
double TZIVoECF::SomaTotalizadorNaoTributadoIndice(const QString& Indice)
{
    return fsECF->SomaTotalizadorNaoTributadoIndice(Trim(Indice));
}

// The description goes to the driver as typed: unlike an index it is not trimmed, and unlike a
// description to be programmed it is not converted to the printer's code page. The search
// therefore compares program text with the rows that the loads above have decoded.
TZIVoECFFormaPagamento* TZIVoECF::AchaFPGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase,
                                                   bool IgnorarAcentos)
{
    const QStringList argumentos{Descricao, BoolToStr(BuscaExata), BoolToStr(IgnorarCase), BoolToStr(IgnorarAcentos)};
    // The description searches join with ", " where the index searches use the default " , ":
    // pieces a and b read "( a, b )" here and "( a , b )" there. Anything that reads the log by
    // its text depends on this difference.
    RotuloSeLivre(RotuloComArgumentos("AchaFPGDescricao", argumentos, QStringLiteral(", ")).constData());
    return fsECF->AchaFPGDescricao(Descricao, BuscaExata, IgnorarCase, IgnorarAcentos);
}

// Works like AchaFPGDescricao but has no option for accents, so the label carries three pieces
// instead of four.
TZIVoECFRelatorioGerencial* TZIVoECF::AchaRGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase)
{
    const QStringList argumentos{Descricao, BoolToStr(BuscaExata), BoolToStr(IgnorarCase)};
    RotuloSeLivre(RotuloComArgumentos("AchaRGDescricao", argumentos, QStringLiteral(", ")).constData());
    return fsECF->AchaRGDescricao(Descricao, BuscaExata, IgnorarCase);
}

TZIVoECFComprovanteNaoFiscal* TZIVoECF::AchaCNFDescricao(const QString& Descricao, bool BuscaExata,
                                                         bool IgnorarCase)
{
    // The pieces follow the order of the parameters. Keep the two in step when a parameter is
    // added, or the log will show a flag under the wrong meaning.
    const QStringList argumentos{Descricao, BoolToStr(BuscaExata), BoolToStr(IgnorarCase)};
    RotuloSeLivre(RotuloComArgumentos("AchaCNFDescricao", argumentos, QStringLiteral(", ")).constData());
    return fsECF->AchaCNFDescricao(Descricao, BuscaExata, IgnorarCase);
}

TZIVoECFComprovanteNaoFiscal* TZIVoECF::AchaCNFFormaPagamento(const QString& CodFPG)
{
    const QString codigo = Trim(CodFPG);
    // The label is set directly here, without the RotuloSeLivre test used by the other searches
    // that label themselves. The trimmed code is what both the label and the driver receive.
    SetComandoLOG(RotuloComArgumentos("AchaCNFFormaPagamento", {codigo}));
    return fsECF->AchaCNFFormaPagamento(codigo);
}

TZIVoECFUnidadeMedida* TZIVoECF::AchaUMDDescricao(const QString& Descricao)
{
    // With a single piece no separator appears, so the choice between the two separator styles
    // makes no difference to this label.
    RotuloSeLivre(RotuloComArgumentos("AchaUMDDescricao", {Descricao}).constData());
    return fsECF->AchaUMDDescricao(Descricao);
}

// ---- programming

namespace {
// Runs Driver with Descricao in the printer's code page, handing the bytes (as the driver
// leaves them, also when it fails) back in Descricao one character per byte.
void ComDescricaoDaImpressora(TZIVoECF& ECF, QString& Descricao, const std::function<void(QByteArray&)>& Driver)
{
    // If this conversion fails, Descricao keeps the program's text, because the guard that
    // rewrites it does not exist yet.
    QByteArray bytes = ECF.CodificarPaginaDeCodigoECF(Descricao);
    // Declared after bytes, so it is destroyed first and still finds them alive, on a normal
    // return as well as on an exception. The bytes are not decoded: if the printer used code page
    // 850, "ç" would come back as the character U+0087.
    auto devolve = qScopeGuard([&] { Descricao = QString::fromLatin1(bytes); });
    Driver(bytes);
}
}  // namespace

void TZIVoECF::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    // The lambda refers to the parameters instead of copying them, so ExecutaOperacao has to run
    // it before this method returns. There is no description here, hence no code page conversion.
    ExecutaOperacao({.Rotulo = RotuloComArgumentos("ProgramaAliquota", {FloatToStr(Aliquota), QString(Tipo), Posicao}),
                     .Verifica = false,
                     .Driver = [&] { fsECF->ProgramaAliquota(Aliquota, Tipo, Posicao); }});
}

void TZIVoECF::ProgramaFormaPagamento(QString& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    // The label is built while Descricao still holds the program's text. Once the driver step has
    // run, the same variable holds printer bytes and would no longer suit the log.
    ExecutaOperacao(
        {.Rotulo = RotuloComArgumentos("ProgramaFormaPagamento", {Descricao, BoolToStr(PermiteVinculado), Posicao}),
         .Verifica = false,
         .Driver =
             [&] {
                 // The conversion sits inside the driver step, so Descricao is changed only if
                 // ExecutaOperacao gets as far as running it.
                 ComDescricaoDaImpressora(*this, Descricao, [&](QByteArray& Bytes) {
                     fsECF->ProgramaFormaPagamento(Bytes, PermiteVinculado, Posicao);
                 });
             }});
}

void TZIVoECF::ProgramaRelatoriosGerenciais(QString& Descricao, const QString& Posicao)
{
    // The label uses this method's plural name, while the driver's method called below is in the
    // singular; a search of the log has to use the plural.
    ExecutaOperacao({.Rotulo = RotuloComArgumentos("ProgramaRelatoriosGerenciais", {Descricao, Posicao}),
                     .Verifica = false,
                     .Driver =
                         [&] {
                             ComDescricaoDaImpressora(*this, Descricao, [&](QByteArray& Bytes) {
                                 fsECF->ProgramaRelatorioGerencial(Bytes, Posicao);
                             });
                         }});
}

void TZIVoECF::ProgramaComprovanteNaoFiscal(QString& Descricao, const QString& Tipo, const QString& Posicao)
{
    // Tipo and Posicao pass through as given, with no check or change of case. The driver decides
    // what an empty or lower-case type means; the virtual printer's driver, for one, upper-cases
    // it and reads an empty one as "V".
    ExecutaOperacao({.Rotulo = RotuloComArgumentos("ProgramaComprovanteNaoFiscal", {Descricao, Tipo, Posicao}),
                     .Verifica = false,
                     .Driver =
                         [&] {
                             ComDescricaoDaImpressora(*this, Descricao, [&](QByteArray& Bytes) {
                                 fsECF->ProgramaComprovanteNaoFiscal(Bytes, Tipo, Posicao);
                             });
                         }});
}

void TZIVoECF::ProgramaUnidadeMedida(QString& Descricao)
{
    // A unit is programmed by its description alone, with no position to ask for, so the label has
    // one piece.
    ExecutaOperacao({.Rotulo = RotuloComArgumentos("ProgramaUnidadeMedida", {Descricao}),
                     .Verifica = false,
                     .Driver =
                         [&] {
                             ComDescricaoDaImpressora(*this, Descricao,
                                                      [&](QByteArray& Bytes) { fsECF->ProgramaUnidadeMedida(Bytes); });
                         }});
}
