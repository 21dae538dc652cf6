// The plain-printer emulator's detail memory (the ".MFD" file: every document it printed,
// its text and what the legal files tell of it) and what it gives from it and from its
// fiscal memory: the detail-memory reading and mirror, and the Ato COTEPE/ICMS 17/04
// files.
//
// The file holds one record a line, its fields separated by "|", each field
// percent-encoded (texts as UTF-8, printed lines as the bytes sent):
//   D|COO|denomination|emission yyyyMMddHHmmss|CCF|GNF|GRG|CDC|CRZ of its day|movement day
//     yyyyMMdd|consumer's name|consumer's document     a document opened
//   T|COO|bytes                                         a line printed
//   I|COO|item|code|description|quantity|unit price|unit|rate position|discount (-) or
//     surcharge (+)|A (rounded) or T (truncated)       an item sold
//   C|COO|item                                          the item cancelled
//   S|COO|discount (-) or surcharge (+)|total           the subtotal
//   P|COO|payment|method|amount                         a payment
//   N|COO|item|kind position|amount                     a non-fiscal receipt's item
//   F|COO                                               the document closed
//   X|COO|total                                         the document cancelled
//   Z|COO|fiscal-memory line                            the Z the document made
//   K|COO                                               the state file written with it (an
//     earlier version's)
//   E|COO|state file text                               the state after the documents
//     before it (without the fiscal memory, which the Z records keep): at an activation
//     that finds it changed since the last one, and after a table or the summer time
//     changed
// Each record ends with its digest (ZIVoECFNaoFiscalFita.cpp), read off before the
// record's fields. In a file an earlier version wrote, a document told again (after a stop
// between the detail memory and the state file) is what its last opening and the records
// after it say; an item or payment told again is its last telling.

#include "ZIVoECFNaoFiscal.h"

#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Cotepe1704.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Relogio.h"
#include "Textos.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <optional>

struct TZIVoECFNaoFiscal::TDocumentoMFD {
    struct TItem {
        QString Codigo, Descricao, Unidade;
        double Qtd = 0, ValorUnit = 0, DescontoAcrescimo = 0;
        int PosAliq = 0;
        bool Arredonda = true;
        bool Cancelado = false;
    };
    int COO = 0;
    QString Denominacao;
    QDateTime Emissao;
    int CCF = 0, GNF = 0, GRG = 0, CDC = 0, CRZ = 0;
    QDate Dia;
    QString NomeConsumidor, DoctoConsumidor;
    QList<QByteArray> Texto;
    QMap<int, TItem> Itens;
    std::optional<std::pair<double, double>> Subtotal;  // discount or surcharge, total
    QMap<int, std::pair<QString, double>> Pagamentos;
    std::optional<double> Cancelado;  // the total when cancelled

    TZIVoECFTipoDocumento Tipo() const
    {
        static const QMap<QString, TZIVoECFTipoDocumento> tipos{
            {QStringLiteral("CF"), docCF},  {QStringLiteral("CN"), docCNF}, {QStringLiteral("CC"), docCCD},
            {QStringLiteral("RG"), docRG},  {QStringLiteral("LX"), docLX},  {QStringLiteral("RZ"), docRZ},
            {QStringLiteral("MF"), docLMF}, {QStringLiteral("CA"), docCFCancelamento}};
        return tipos.value(Denominacao, docNenhum);
    }
};

namespace {

const QString FormatoEmissao = QStringLiteral("yyyyMMddHHmmss");
const QString FormatoDia = QStringLiteral("yyyyMMdd");
// The maker the records name for the emulated printer.
const QString MarcaEmulador = QStringLiteral("ZIVO");

QByteArray CampoMFD(const QString& Valor) { return Valor.toUtf8().toPercentEncoding(); }
QString DeCampo(const QByteArray& Campo) { return QString::fromUtf8(QByteArray::fromPercentEncoding(Campo)); }

// A printed line without the printer's commands: ESC with the byte after it, and every
// other control byte.
QByteArray SemComandos(const QByteArray& Linha)
{
    QByteArray r;
    for (qsizetype i = 0; i < Linha.size(); ++i) {
        const quint8 c = quint8(Linha.at(i));
        if (c == 0x1B)
            ++i;
        else if (c >= 0x20 && c != 0x7F)
            r += char(c);
    }
    return r;
}

QString DiaCotepe(const QDate& Dia) { return Cotepe1704::Texto(Dia.isValid() ? Dia.toString(FormatoDia) : QString(8, u'0'), 8); }

}  // namespace

// ---- writing

void TZIVoECFNaoFiscal::AnotaMFD(const QStringList& Campos)
{
    QByteArrayList campos;
    for (const QString& c : Campos)
        campos << CampoMFD(c);
    fsMFDPendente << campos.join('|');
}

void TZIVoECFNaoFiscal::AnotaImpresso(const QList<QByteArray>& Linhas)
{
    const QByteArray coo = QByteArray::number(fsE.NumCupom);
    for (QByteArray l : Linhas) {
        if (l.endsWith('\r'))
            l.chop(1);
        fsMFDPendente << "T|" + coo + '|' + l.toPercentEncoding();
    }
}

void TZIVoECFNaoFiscal::AnotaDocumento(const char* Denominacao)
{
    const QString denominacao = QLatin1String(Denominacao);
    const bool cupom = denominacao == u"CF";
    const bool reducao = denominacao == u"RZ" && !fsE.Reducoes.isEmpty();
    const TZIVoECFConsumidor* c = Consumidor();
    // A Z is emitted when its fiscal-memory line says.
    const QDateTime emissao = reducao ? fsE.Reducoes.last().DataHoraEmissao : Agora();
    AnotaMFD({QStringLiteral("D"), QString::number(fsE.NumCupom), denominacao, emissao.toString(FormatoEmissao),
              QString::number(fsE.NumCCF), QString::number(fsE.NumGNF), QString::number(fsE.NumGRG),
              QString::number(fsE.NumCDC), QString::number(reducao ? fsE.ReducoesZ : fsE.ReducoesZ + 1),
              (reducao ? fsE.Reducoes.last().DataMovimento : fsE.Dia.date()).toString(FormatoDia),
              cupom ? c->Nome() : QString(), cupom ? c->Documento() : QString()});
    if (reducao)
        AnotaMFD({QStringLiteral("Z"), QString::number(fsE.NumCupom), fsE.Reducoes.last().Texto()});
}

void TZIVoECFNaoFiscal::AnotaEstadoMFD()
{
    AnotaMFD({QStringLiteral("E"), QString::number(fsE.NumCupom), TextoEstado()});
}

// ---- reading

QMap<int, TZIVoECFNaoFiscal::TDocumentoMFD> TZIVoECFNaoFiscal::LeMFD() const
{
    QMap<int, TDocumentoMFD> documentos;
    // Nothing is told of a detail memory whose chain is broken.
    const TFitaLida fita = LeFitaDetalhe();
    if (!fita.Dano.isEmpty())
        throw EZIVoECFMemoriaInvalida(QStringLiteral("Memória do emulador danificada: ") + fita.Dano);
    for (const TLinhaFita& l : fita.Linhas) {
        const QByteArrayList c = fita.Registro(l).toByteArray().split('|');
        if (c.size() < 2)
            continue;  // a line cut by a stop
        bool ok = false;
        const int coo = c.at(1).toInt(&ok);
        if (!ok)
            continue;
        const QByteArray tipo = c.at(0);
        auto numero = [&](int i) { return DeCampo(c.value(i)).toDouble(); };
        auto inteiro = [&](int i) { return DeCampo(c.value(i)).toInt(); };
        if (tipo == "D" && c.size() == 12) {
            TDocumentoMFD d;
            d.COO = coo;
            d.Denominacao = DeCampo(c.at(2));
            d.Emissao = QDateTime::fromString(DeCampo(c.at(3)), FormatoEmissao);
            d.CCF = inteiro(4);
            d.GNF = inteiro(5);
            d.GRG = inteiro(6);
            d.CDC = inteiro(7);
            d.CRZ = inteiro(8);
            d.Dia = QDate::fromString(DeCampo(c.at(9)), FormatoDia);
            d.NomeConsumidor = DeCampo(c.at(10));
            d.DoctoConsumidor = DeCampo(c.at(11));
            documentos.insert(coo, d);
            continue;
        }
        if (!documentos.contains(coo))
            continue;
        TDocumentoMFD& d = documentos[coo];
        if (tipo == "T" && c.size() == 3)
            d.Texto << QByteArray::fromPercentEncoding(c.at(2));
        else if (tipo == "I" && c.size() == 11) {
            TDocumentoMFD::TItem it;
            it.Codigo = DeCampo(c.at(3));
            it.Descricao = DeCampo(c.at(4));
            it.Qtd = numero(5);
            it.ValorUnit = numero(6);
            it.Unidade = DeCampo(c.at(7));
            it.PosAliq = inteiro(8);
            it.DescontoAcrescimo = numero(9);
            it.Arredonda = DeCampo(c.at(10)) == u"A";
            d.Itens.insert(inteiro(2), it);
        } else if (tipo == "C" && c.size() == 3 && d.Itens.contains(inteiro(2)))
            d.Itens[inteiro(2)].Cancelado = true;
        else if (tipo == "S" && c.size() == 4)
            d.Subtotal = std::pair{numero(2), numero(3)};
        else if (tipo == "P" && c.size() == 5)
            d.Pagamentos.insert(inteiro(2), {DeCampo(c.at(3)), numero(4)});
        else if (tipo == "X" && c.size() == 3)
            d.Cancelado = numero(2);
    }
    return documentos;
}

QList<TZIVoECFNaoFiscal::TDocumentoMFD> TZIVoECFNaoFiscal::DocumentosMFD(
    const std::function<bool(const TDocumentoMFD&)>& Escolhe, TZIVoECFTipoDocumentoSet Documentos) const
{
    QList<TDocumentoMFD> r;
    for (const TDocumentoMFD& d : LeMFD())
        if (Escolhe(d) && (Documentos.Contem(docTodos) || Documentos.Contem(d.Tipo())))
            r << d;
    return r;
}

QStringList TZIVoECFNaoFiscal::TextoMFD(const QList<TDocumentoMFD>& Documentos)
{
    QStringList r;
    for (const TDocumentoMFD& d : Documentos)
        for (const QByteArray& l : d.Texto)
            r << DecodificarPaginaDeCodigoECF(SemComandos(l));
    return r;
}

void TZIVoECFNaoFiscal::GravaTextoMFD(const QString& Arquivo, const QStringList& Linhas) const
{
    QString texto;
    for (const QString& l : Linhas)
        texto += l + QStringLiteral("\r\n");
    GravaArquivoInteiro(Arquivo, CodificaPagina(texto, cpSistema));
}

// ---- the readings and the files

namespace {
QString ArquivoDoNome(const QByteArray& NomeArquivo) { return CaminhoLocal(QFile::decodeName(NomeArquivo)); }
bool NoPeriodo(const QDate& Dia, const QDateTime& Inicial, const QDateTime& Final)
{
    return Dia.isValid() && Dia >= Inicial.date() && Dia <= Final.date();
}
}  // namespace

void TZIVoECFNaoFiscal::LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                        TZIVoECFTipoDocumentoSet Documentos)
{
    Linhas = TextoMFD(DocumentosMFD(
        [&](const TDocumentoMFD& d) { return NoPeriodo(d.Emissao.date(), DataInicial, DataFinal); }, Documentos));
}

void TZIVoECFNaoFiscal::LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas,
                                        TZIVoECFTipoDocumentoSet Documentos)
{
    Linhas = TextoMFD(
        DocumentosMFD([&](const TDocumentoMFD& d) { return d.COO >= COOInicial && d.COO <= COOFinal; }, Documentos));
}

void TZIVoECFNaoFiscal::EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                      const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos)
{
    QStringList linhas;
    LeituraMFDSerial(DataInicial, DataFinal, linhas, Documentos);
    GravaTextoMFD(ArquivoDoNome(NomeArquivo), linhas);
}

void TZIVoECFNaoFiscal::EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                                      TZIVoECFTipoDocumentoSet Documentos)
{
    QStringList linhas;
    LeituraMFDSerial(COOInicial, COOFinal, linhas, Documentos);
    GravaTextoMFD(ArquivoDoNome(NomeArquivo), linhas);
}

void TZIVoECFNaoFiscal::ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                      const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos,
                                      TZIVoECFFinalizaArqMFD Finalidade)
{
    // The fiscal memory by movement days; the detail memory by the documents' emission.
    QList<TZIVoECFNaoFiscalReducaoZ> reducoes;
    QList<TDocumentoMFD> documentos;
    for (const TZIVoECFNaoFiscalReducaoZ& z : fsE.Reducoes)
        if (Finalidade == finMF ? NoPeriodo(z.DataMovimento, DataInicial, DataFinal)
                                : NoPeriodo(z.DataHoraEmissao.date(), DataInicial, DataFinal))
            reducoes << z;
    if (Finalidade == finMFD)
        documentos = DocumentosMFD(
            [&](const TDocumentoMFD& d) { return NoPeriodo(d.Emissao.date(), DataInicial, DataFinal); }, Documentos);
    GravaArquivoCotepe(NomeArquivo, Finalidade, reducoes, documentos, DiaCotepe(DataInicial.date()),
                       DiaCotepe(DataFinal.date()));
}

void TZIVoECFNaoFiscal::ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                                      TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                                      TZIVoECFTipoContador TipoContador)
{
    auto naFaixa = [&](int Contador) { return Contador >= ContInicial && Contador <= ContFinal; };
    QList<TZIVoECFNaoFiscalReducaoZ> reducoes;
    QList<TDocumentoMFD> documentos;
    for (const TZIVoECFNaoFiscalReducaoZ& z : fsE.Reducoes)
        if (naFaixa(TipoContador == tpcCRZ ? z.CRZ : z.COO))
            reducoes << z;
    if (Finalidade == finMFD)
        documentos = DocumentosMFD([&](const TDocumentoMFD& d) { return naFaixa(TipoContador == tpcCRZ ? d.CRZ : d.COO); },
                                   Documentos);
    GravaArquivoCotepe(NomeArquivo, Finalidade, reducoes, documentos, DiaCotepe(QDate()), DiaCotepe(QDate()));
}

void TZIVoECFNaoFiscal::GravaArquivoCotepe(const QByteArray& NomeArquivo, TZIVoECFFinalizaArqMFD Finalidade,
                                           const QList<TZIVoECFNaoFiscalReducaoZ>& Reducoes,
                                           const QList<TDocumentoMFD>& Documentos, const QString& DiaInicial,
                                           const QString& DiaFinal)
{
    using namespace Cotepe1704;
    if (Finalidade != finMF && Finalidade != finMFD)
        throw EZIVoECFCMDInvalido(QStringLiteral("Arquivo de finalidade %1 não é gerado pela Impressora: %2")
                                      .arg(NomeEnum(Finalidade), ModeloStr()));
    const TIdentificacao id{Trim(fsNumSerie), MarcaEmulador, ModeloStr(), UsuarioAtual().toInt()};
    const QString prefixo = id.Prefixo();

    // The range the file covers: the CRZ and movement days of its Z's and documents (the
    // period asked for when it holds none).
    int crzInicial = 0, crzFinal = 0;
    QDate diaInicial, diaFinal;
    auto cobre = [&](int CRZ, const QDate& Dia) {
        crzInicial = crzInicial == 0 ? CRZ : std::min(crzInicial, CRZ);
        crzFinal = std::max(crzFinal, CRZ);
        if (Dia.isValid()) {
            diaInicial = diaInicial.isValid() ? std::min(diaInicial, Dia) : Dia;
            diaFinal = diaFinal.isValid() ? std::max(diaFinal, Dia) : Dia;
        }
    };
    for (const TZIVoECFNaoFiscalReducaoZ& z : Reducoes)
        cobre(z.CRZ, z.DataMovimento);
    for (const TDocumentoMFD& d : Documentos)
        cobre(d.CRZ, d.Dia);

    // The shop: the header's first line names it, the lines between it and the last
    // (its CNPJ and IE) give the address.
    TContribuinte contribuinte;
    contribuinte.CNPJ = SoNumeros(fsCNPJ);
    contribuinte.IE = SoNumeros(fsIE);
    contribuinte.RazaoSocial = Trim(fsCabecalho.value(0));
    QStringList endereco;
    for (int i = 1; i + 1 < fsCabecalho.size(); ++i)
        endereco << Trim(fsCabecalho.at(i));
    contribuinte.Endereco = endereco.join(u' ');
    contribuinte.CROCadastro = fsCRO;

    QStringList linhas;
    linhas << RegistroE01(id, NumVersao(), DataHoraSB(), StrToIntDef(Trim(fsNumECF), 1), contribuinte.CNPJ,
                          Numero(crzInicial, 6), Numero(crzFinal, 6),
                          diaInicial.isValid() ? DiaCotepe(diaInicial) : DiaInicial,
                          diaFinal.isValid() ? DiaCotepe(diaFinal) : DiaFinal, QStringLiteral("PC5207 01.00.00"));
    linhas << RegistroE02(id, contribuinte, Reducoes.isEmpty() ? fsE.GrandeTotal : Reducoes.last().GrandeTotal);
    for (const TZIVoECFNaoFiscalReducaoZ& z : Reducoes)
        linhas << RegistrosReducaoZ(prefixo, Numero(z.CRZ, 6), DiaCotepe(z.DataMovimento),
                                    Cotepe1704::DataHora(z.DataHoraEmissao),
                                    TIniFile::DoTexto(PreencheDadosReducaoZ(z)));

    // The documents: coupons, their items, the other documents, the payments.
    QStringList e15, e16, e21;
    for (const TDocumentoMFD& d : Documentos) {
        if (d.Denominacao == u"CF") {
            const double valor = d.Subtotal ? d.Subtotal->first : 0;
            double total = 0;
            if (d.Subtotal)
                total = d.Subtotal->second;
            else if (d.Cancelado)
                total = *d.Cancelado;
            else
                for (const TDocumentoMFD::TItem& it : d.Itens)
                    if (!it.Cancelado) {
                        const double v = it.Qtd * it.ValorUnit;
                        total += (it.Arredonda ? ArredondaDecimais(v, 2, raABNT) : TruncaDecimais(v, 2)) +
                                 it.DescontoAcrescimo;
                    }
            linhas << QStringLiteral("E14") + prefixo +
                          CorpoE14(d.CCF, d.COO, d.Emissao.date(), total - valor, valor < 0 ? -valor : 0, u'V',
                                   valor > 0 ? valor : 0, u'V', total, d.Cancelado ? u'S' : u'N', u'D',
                                   d.NomeConsumidor, SoNumeros(d.DoctoConsumidor));
            for (auto i = d.Itens.cbegin(); i != d.Itens.cend(); ++i) {
                const TDocumentoMFD::TItem& it = i.value();
                const QString totalizador = NomeTotalizador(std::max(it.PosAliq, 0));
                e15 << QStringLiteral("E15") + prefixo +
                           CorpoE15(d.COO, d.CCF, i.key(), it.Codigo, it.Descricao, it.Qtd, it.Unidade, it.ValorUnit,
                                    it.DescontoAcrescimo < 0 ? -it.DescontoAcrescimo : 0,
                                    it.DescontoAcrescimo > 0 ? it.DescontoAcrescimo : 0, totalizador,
                                    it.Cancelado ? u'S' : u'N', it.Arredonda);
            }
        } else if (d.Denominacao != u"CA")
            e16 << QStringLiteral("E16") + prefixo +
                       CorpoE16(d.COO, d.GNF, d.Denominacao == u"RG" ? d.GRG : 0, d.Denominacao == u"CC" ? d.CDC : 0,
                                d.Denominacao == u"RZ" ? d.CRZ : 0, d.Denominacao, d.Emissao);
        for (const auto& [descricao, valor] : d.Pagamentos)
            e21 << QStringLiteral("E21") + prefixo + CorpoE21(d.COO, d.CCF, d.GNF, Trim(descricao), valor);
    }
    linhas << e15 << e16 << e21;
    // Coupons first: their E14 lines stand before the items, as the layout orders them.
    QStringList ordenadas;
    for (const char* r : {"E01", "E02", "E12", "E13", "E14", "E15", "E16", "E21"})
        for (const QString& l : std::as_const(linhas))
            if (l.startsWith(QLatin1String(r)))
                ordenadas << l;
    QString texto;
    for (const QString& l : std::as_const(ordenadas))
        texto += l + QStringLiteral("\r\n");
    GravaArquivoInteiro(ArquivoDoNome(NomeArquivo), CodificaPagina(texto, cpSistema));
}
