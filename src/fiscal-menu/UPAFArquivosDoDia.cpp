// The Redução Z's the registers files of the days keep (the signed file each Z writes, in
// the program folder with a copy in its folder REDUCAOZ) held against R02: what a
// database put back from a copy lost, of the printer in use or of one the till had
// before, and the registers of a Z of a printer that left, rebuilt from its day's file.
#include "UPAF.h"

#include "UPAFComum.h"

#include "Biblioteca.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Globais.h"
#include "ImpressoraController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <tuple>

namespace UPAF {

using ConsultaBanco::Executa;

namespace {

Q_LOGGING_CATEGORY(lcArquivosDoDia, "pdv.paf.arquivosdodia")

QString ChaveSerie(const QString& Texto) { return Texto.trimmed().toUpper(); }

// The day file's name without its printer's code: the last 14 characters of the serial
// and the day, as the Z names it (NomeArquivoReducaoZ).
QString ChaveDoNome(const QString& Serie, const QDate& Dia)
{
    return MontaTexto(Serie.trimmed(), 14, u'0').toUpper() + Dia.toString(QStringLiteral("ddMMyyyy"));
}

// A fixed-width field of a record line; raises when the line is too short for it.
class TLinhaRegistro {
public:
    TLinhaRegistro(const QByteArray& Linha, const QString& Arquivo) : FLinha(Linha), FArquivo(Arquivo) {}
    QString Texto(int Inicio, int Tamanho) const
    {
        if (FLinha.size() < Inicio + Tamanho)
            Falha(QStringLiteral("registro %1 curto").arg(QString::fromLatin1(FLinha.left(3))));
        return QString::fromLatin1(FLinha.mid(Inicio, Tamanho)).trimmed();
    }
    qint64 Numero(int Inicio, int Tamanho) const
    {
        const QString t = Texto(Inicio, Tamanho);
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok || n < 0)
            Falha(QStringLiteral("campo \"%1\" de um registro %2 não é um número")
                      .arg(t, QString::fromLatin1(FLinha.left(3))));
        return n;
    }
    int Inteiro(int Inicio, int Tamanho) const { return int(Numero(Inicio, Tamanho)); }
    // An amount in cents.
    Currency Valor(int Inicio, int Tamanho) const { return Currency::FromRaw(Numero(Inicio, Tamanho) * 100); }
    QDate Dia(int Inicio) const
    {
        const QDate d = QDate::fromString(Texto(Inicio, 8), QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            Falha(QStringLiteral("data \"%1\" inválida").arg(Texto(Inicio, 8)));
        return d;
    }

private:
    [[noreturn]] void Falha(const QString& Motivo) const { throw Exception(FArquivo + QStringLiteral(": ") + Motivo); }
    const QByteArray& FLinha;
    const QString& FArquivo;
};

// The Z's a day file keeps (its R02 with their R03; the lowest COO of its coupons and
// other documents; its A2 of coupons), per serial and CRZ. Raises on a file that cannot
// be read or a record of them that is not as the layout writes it.
QList<TReducaoDoArquivo> LeArquivoDoDia(const QString& Nome)
{
    QFile arquivo(Nome);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Exception(Nome + QStringLiteral(": ") + arquivo.errorString());
    QMap<std::pair<QString, int>, TReducaoDoArquivo> reducoes;
    QMap<QString, int> numeros;   // R01: serial -> the printer's number
    QMap<QString, int> primeiros;  // serial -> the lowest COO of R04 and R06
    QList<std::pair<QDate, std::pair<QString, Currency>>> meios;
    QList<std::tuple<QString, int, QString, Currency>> totais;
    // The field positions of the fixed-width layout: the record's kind (3), the
    // printer's serial (20), its MF (1) and model (20), then the record's own fields.
    for (QByteArray linha : arquivo.readAll().split('\n')) {
        if (linha.endsWith('\r'))
            linha.chop(1);
        const TLinhaRegistro l(linha, Nome);
        if (linha.startsWith("R01")) {
            numeros[ChaveSerie(l.Texto(3, 20))] = l.Inteiro(95, 3);
        } else if (linha.startsWith("R02")) {
            TReducaoDoArquivo z;
            z.Arquivo = Nome;
            z.Serie = l.Texto(3, 20);
            z.IdOperador = l.Inteiro(44, 2);
            z.CRZ = l.Inteiro(46, 6);
            z.COO = l.Inteiro(52, 9);
            z.CRO = l.Inteiro(61, 6);
            z.DiaMovimento = l.Dia(67);
            z.DiaEmissao = l.Dia(75);
            const QTime hora = QTime::fromString(l.Texto(83, 6), QStringLiteral("HHmmss"));
            z.HoraEmissao = (hora.isValid() ? hora : QTime(0, 0)).toString(QStringLiteral("HH:mm:ss"));
            z.VendaBruta = l.Valor(89, 14);
            if (z.CRZ <= 0)
                throw Exception(Nome + QStringLiteral(": Redução Z sem contador"));
            reducoes.insert({ChaveSerie(z.Serie), z.CRZ}, z);
        } else if (linha.startsWith("R03")) {
            totais << std::tuple{ChaveSerie(l.Texto(3, 20)), l.Inteiro(46, 6), l.Texto(52, 7), l.Valor(59, 13)};
        } else if (linha.startsWith("R04") || linha.startsWith("R06")) {
            const int coo = l.Inteiro(linha.startsWith("R04") ? 55 : 46, 9);
            const QString s = ChaveSerie(l.Texto(3, 20));
            if (coo > 0 && (!primeiros.contains(s) || coo < primeiros[s]))
                primeiros[s] = coo;
        } else if (linha.startsWith("A2")) {
            if (l.Texto(35, 1) == QLatin1String("1"))
                meios << std::pair{l.Dia(2), std::pair{l.Texto(10, 25), l.Valor(36, 12)}};
        }
    }
    QList<TReducaoDoArquivo> lista;
    for (TReducaoDoArquivo z : reducoes) {
        const QString s = ChaveSerie(z.Serie);
        z.NumeroEcf = numeros.value(s);
        z.PrimeiroCOO = std::min(primeiros.value(s), z.COO);
        for (const auto& [serie, crz, totalizador, valor] : totais)
            if (serie == s && crz == z.CRZ)
                z.Totais << std::pair{totalizador, valor};
        for (const auto& [dia, meio] : meios)
            if (dia == z.DiaMovimento)
                z.MeiosPagamento << meio;
        lista << z;
    }
    return lista;
}

// A Z of R02 as the rebuild of another one needs it.
struct TReducaoConhecida {
    int COO = 0;
    Currency GrandeTotal;
    Currency VendaBruta;
    bool GrandeTotalConhecido = true;
};

// "06T1800" as its Sintegra 60A situation ("18"), "F1" as "F" ...; empty: a totaliser
// 60A has no line for.
QString Situacao60A(const QString& Totalizador)
{
    static const QRegularExpression aliquota(QStringLiteral("^[0-9]{2}[TS]([0-9]{4})$"));
    const QRegularExpressionMatch m = aliquota.match(Totalizador);
    if (m.hasMatch())
        return QString::number(m.captured(1).toInt() / 100.0, 'g', 15).replace(u'.', u',');
    static const QMap<QString, QString> fixos{{QStringLiteral("F1"), QStringLiteral("F")},
                                              {QStringLiteral("I1"), QStringLiteral("I")},
                                              {QStringLiteral("N1"), QStringLiteral("N")},
                                              {QStringLiteral("DT"), QStringLiteral("DESC")},
                                              {QStringLiteral("Can-T"), QStringLiteral("CANC")}};
    return fixos.value(Totalizador);
}

}  // namespace

QList<TReducaoDoArquivo> ReducoesDosArquivos(QStringList& Ilegiveis)
{
    // The Z's R02 holds: by the name a day file of theirs has, and by serial and CRZ.
    QSet<QString> nomes;
    QSet<std::pair<QString, int>> registradas;
    QSqlQuery q(ConsultaBanco::Local());
    q.setForwardOnly(true);
    Executa(q, QStringLiteral("select SERIE_ECF, CRZ, DATA_MOVIMENTO from R02"));
    while (q.next()) {
        nomes << ChaveDoNome(q.value(0).toString(), q.value(2).toDate());
        registradas << std::pair{ChaveSerie(q.value(0).toString()), q.value(1).toInt()};
    }
    static const QRegularExpression nomeDoDia(QStringLiteral("^[0-9]+(.{14})([0-9]{8})\\.txt$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QMap<std::pair<QString, int>, TReducaoDoArquivo> reducoes;
    for (const QString& pasta : {PastaPrograma(), PastaPrograma() + QStringLiteral("REDUCAOZ/")}) {
        for (const QFileInfo& info : QDir(pasta).entryInfoList({QStringLiteral("*.txt"), QStringLiteral("*.TXT")},
                                                               QDir::Files | QDir::NoSymLinks, QDir::Name)) {
            const QRegularExpressionMatch m = nomeDoDia.match(info.fileName());
            if (!m.hasMatch())
                continue;
            const QDate dia = QDate::fromString(m.captured(2), QStringLiteral("ddMMyyyy"));
            if (!dia.isValid() || nomes.contains(m.captured(1).toUpper() + m.captured(2)))
                continue;
            try {
                for (const TReducaoDoArquivo& z : LeArquivoDoDia(info.filePath())) {
                    const std::pair chave{ChaveSerie(z.Serie), z.CRZ};
                    if (!registradas.contains(chave) && !reducoes.contains(chave))
                        reducoes.insert(chave, z);
                }
            } catch (const Exception& e) {
                qCWarning(lcArquivosDoDia).noquote() << "arquivo de registros do dia ilegível:" << e.Message();
                Ilegiveis << e.Message();
            }
        }
    }
    return reducoes.values();
}

QList<TRegistrosZ> LeReducoesDosArquivos(const QStringList& SeriesEmUso, QStringList& Ilegiveis)
{
    QSet<QString> emUso;
    for (const QString& s : SeriesEmUso)
        emUso << ChaveSerie(s);
    QList<TReducaoDoArquivo> outras;
    for (const TReducaoDoArquivo& z : ReducoesDosArquivos(Ilegiveis))
        if (!emUso.contains(ChaveSerie(z.Serie)))
            outras << z;
    QList<TRegistrosZ> lista;
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Per printer (the list is in order of serial and CRZ): its row and the Z's R02 holds,
    // which give a rebuilt Z's first COO and grand total (the grand total grows by each
    // day's gross sale).
    QString serieAtual;
    std::optional<TImpressoraVO> impressora;
    int idImpressora = 0;
    QMap<int, TReducaoConhecida> conhecidas;
    QList<int> desconhecidas;  // indexes into lista of grand totals left to the Z's after them
    for (const TReducaoDoArquivo& z : outras) {
        if (ChaveSerie(z.Serie) != serieAtual) {
            serieAtual = ChaveSerie(z.Serie);
            Executa(q, QStringLiteral("select ID from ECF_IMPRESSORA where upper(SERIE) = ?"), {serieAtual});
            idImpressora = q.next() ? q.value(0).toInt() : 0;
            impressora = idImpressora != 0 ? TImpressoraController::PegaImpressora(idImpressora) : std::nullopt;
            conhecidas.clear();
            Executa(q, QStringLiteral("select CRZ, COO, GRANDE_TOTAL, VENDA_BRUTA from R02 where upper(SERIE_ECF) = ?"),
                    {serieAtual});
            while (q.next())
                conhecidas.insert(q.value(0).toInt(), {q.value(1).toInt(), ConsultaBanco::Moeda(q.value(2)),
                                                       ConsultaBanco::Moeda(q.value(3))});
        }
        if (!impressora) {
            const QString motivo = QStringLiteral("%1: a Redução Z %2 de %3 é da impressora de série %4, que não está "
                                                  "cadastrada no caixa")
                                       .arg(z.Arquivo)
                                       .arg(z.CRZ)
                                       .arg(z.DiaMovimento.toString(QStringLiteral("dd/MM/yyyy")), z.Serie);
            qCWarning(lcArquivosDoDia).noquote() << motivo;
            Ilegiveis << motivo;
            continue;
        }
        TRegistrosZ r;
        r.Reconstruida = true;
        r.SerieConfigurada = r.SerieImpressora = impressora->Serie.trimmed();
        r.IdImpressoraRegistro = idImpressora;
        r.ArquivoDoDia = z.Arquivo;
        TR02VO& r02 = r.R02;
        Comum::IdsDaReducao(r02);
        r02.IdImpressora = idImpressora;
        r02.IdOperador = z.IdOperador;
        r02.CRZ = z.CRZ;
        r02.COO = z.COO;
        r02.CRO = z.CRO;
        r02.DataMovimento = Biblioteca::DataParaIso(z.DiaMovimento);
        r02.DataEmissao = Biblioteca::DataParaIso(z.DiaEmissao);
        r02.HoraEmissao = z.HoraEmissao;
        r02.VendaBruta = z.VendaBruta;
        const std::optional<TReducaoConhecida> anterior =
            conhecidas.contains(z.CRZ - 1) ? std::optional(conhecidas.value(z.CRZ - 1)) : std::nullopt;
        TReducaoConhecida esta{z.COO, Currency(), z.VendaBruta, true};
        if (anterior && anterior->GrandeTotalConhecido)
            esta.GrandeTotal = anterior->GrandeTotal + z.VendaBruta;
        else if (z.CRZ == 1)
            esta.GrandeTotal = z.VendaBruta;
        else
            esta.GrandeTotalConhecido = false;
        r02.GrandeTotal = esta.GrandeTotal;
        conhecidas.insert(z.CRZ, esta);
        for (const auto& [totalizador, valor] : z.Totais) {
            TR03VO t;
            t.IDOPERADOR = r02.IdOperador;
            t.CRZ = r02.CRZ;
            t.TotalizadorParcial = totalizador;
            t.ValorAcumulado = valor;
            r.R03 << t;
            if (const QString situacao = Situacao60A(totalizador); !situacao.isEmpty())
                r.Totais << TSintegra60AVO{0, 0, situacao, valor.ToDouble()};
        }
        TSintegra60MVO& dia = r.Dia;
        dia.DataEmissao = r02.DataMovimento;
        dia.SerieImpressora = r.SerieImpressora;
        bool numerada = false;
        dia.NumeroEquipamento = impressora->NumeroEcf.trimmed().toInt(&numerada);
        if (!numerada || dia.NumeroEquipamento == 0)
            dia.NumeroEquipamento = z.NumeroEcf;
        dia.ModeloDocumentoFiscal =
            impressora->ModeloDocumentoFiscal.trimmed().isEmpty() ? QStringLiteral("2D") : impressora->ModeloDocumentoFiscal.trimmed();
        // The day's first COO: the one after the printer's Z before it, else the first of
        // the day's documents the file holds.
        dia.COOInicial = anterior ? anterior->COO + 1 : (z.PrimeiroCOO > 0 ? z.PrimeiroCOO : z.COO);
        dia.COOFinal = z.COO;
        dia.CRZ = z.CRZ;
        dia.CRO = z.CRO;
        dia.VendaBruta = z.VendaBruta.ToDouble();
        dia.GrandeTotal = r02.GrandeTotal.ToDouble();
        r.MeiosPagamento = z.MeiosPagamento;
        if (!esta.GrandeTotalConhecido)
            desconhecidas << int(lista.size());
        lista << r;
    }
    // A grand total the Z before it does not give: the Z after it (of R02 or rebuilt) less
    // that Z's gross sale, from the last one back.
    QSet<int> semTotal(desconhecidas.cbegin(), desconhecidas.cend());
    for (auto i = desconhecidas.crbegin(); i != desconhecidas.crend(); ++i) {
        TRegistrosZ& r = lista[*i];
        std::optional<std::pair<Currency, Currency>> seguinte;  // its grand total and gross sale
        for (int j = 0; j < lista.size(); ++j)
            if (lista[j].SerieConfigurada == r.SerieConfigurada && lista[j].R02.CRZ == r.R02.CRZ + 1 && !semTotal.contains(j))
                seguinte = std::pair{lista[j].R02.GrandeTotal, lista[j].R02.VendaBruta};
        if (!seguinte) {
            Executa(q, QStringLiteral("select GRANDE_TOTAL, VENDA_BRUTA from R02 where upper(SERIE_ECF) = ? and CRZ = ?"),
                    {ChaveSerie(r.SerieConfigurada), r.R02.CRZ + 1});
            if (q.next())
                seguinte = std::pair{ConsultaBanco::Moeda(q.value(0)), ConsultaBanco::Moeda(q.value(1))};
        }
        if (!seguinte) {
            qCWarning(lcArquivosDoDia) << "grande total da Redução Z" << r.R02.CRZ << "da impressora" << r.SerieConfigurada
                                       << "desconhecido: nenhuma Redução Z vizinha o dá";
            continue;
        }
        r.R02.GrandeTotal = seguinte->first - seguinte->second;
        r.Dia.GrandeTotal = r.R02.GrandeTotal.ToDouble();
        semTotal.remove(*i);
    }
    return lista;
}

}  // namespace UPAF
