#include "USintegra.h"

#include "Biblioteca.h"
#include "Caminhos.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "EAD.h"
#include "EmpresaController.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "LeituraFiscal.h"
#include "ProdutoController.h"
#include "Relogio.h"
#include "SintegraController.h"
#include "SpedFiscalController.h"
#include "UDataModule.h"
#include "sintegra/ZIVoSintegra.h"

#include <QFile>
#include <QMap>
#include <QSet>

namespace USintegra {

namespace {

using LeituraFiscal::TCampos;

// The generation in progress.
struct TGeracao {
    QString DataIni;
    QString DataFim;
    QDate Inicio;
    QDate Fim;
    TZIVoSintegra& Sintegra;
    // The days (60M) of Z's rebuilt from the printer's memory.
    QList<TSintegra60MVO> Reconstruidos;
};

template <class T>
std::unique_ptr<T> Novo()
{
    return std::make_unique<T>();
}

// A register 75 of a product GTIN over the months of register 10.
void Registro75DoProduto(TGeracao& G, const QString& Gtin, bool DescricaoPDV)
{
    const std::optional<TProdutoVO> produto = TProdutoController::Consulta(Gtin, 2);
    auto r = Novo<TRegistro75>();
    r->DataInicial = G.Sintegra.Registro10().DataInicial;
    r->DataFinal = G.Sintegra.Registro10().DataFinal;
    r->Codigo = Gtin;
    if (produto) {
        r->NCM = produto->NCM;
        r->Descricao = DescricaoPDV ? produto->DescricaoPDV : produto->Descricao;
        r->Unidade = produto->UnidadeProduto;
    }
    G.Sintegra.Registros75().Add(std::move(r));
}

void GerarRegistro10e11(TGeracao& G, int Convenio, int Natureza, int Finalidade)
{
    const std::optional<TEmpresaVO> empresa = TEmpresaController::PegaEmpresa(gConfiguracao.IdEmpresa);
    if (!empresa)
        throw Exception(QStringLiteral("Não foi possível ler a empresa %1").arg(gConfiguracao.IdEmpresa));
    TRegistro10& r10 = G.Sintegra.Registro10();
    r10 = TRegistro10();
    r10.CNPJ = empresa->Cnpj;
    r10.Inscricao = empresa->InscricaoEstadual;
    r10.RazaoSocial = empresa->RazaoSocial;
    r10.Cidade = empresa->Cidade;
    r10.Estado = empresa->Uf;
    r10.Telefone = empresa->Fone;
    r10.DataInicial = StrToDate(QStringLiteral("01") + G.DataIni.mid(2));
    r10.DataFinal = StrToDate(Biblioteca::UltimoDiaMes(G.Fim) + G.DataFim.mid(2));
    r10.CodigoConvenio = QString::number(Convenio);
    r10.NaturezaInformacoes = QString::number(Natureza);
    r10.FinalidadeArquivo = QString::number(Finalidade);
    TRegistro11& r11 = G.Sintegra.Registro11();
    r11 = TRegistro11();
    r11.Endereco = empresa->Logradouro;
    r11.Numero = empresa->Numero;
    r11.Bairro = empresa->Bairro;
    r11.Cep = empresa->Cep;
    r11.Responsavel = empresa->Contato;
    r11.Telefone = empresa->Fone;
}

void GerarRegistro50e54e75(TGeracao& G)
{
    const std::optional<QList<TSintegraVO>> notas = TSintegraController::Tabela50(G.DataIni, G.DataFim);
    if (!notas)
        return;
    for (const TSintegraVO& n : *notas) {
        auto r = Novo<TRegistro50>();
        r->CPFCNPJ = n.CPFCNPJ;
        r->Inscricao = n.Inscricao;
        r->DataDocumento = n.DataDocumento.date();
        r->UF = n.UF;
        r->ValorContabil = n.ValorContabil;
        r->Modelo = n.Modelo;
        r->Serie = n.Serie;
        r->Numero = n.Numero;
        r->Cfop = n.Cfop;
        r->EmissorDocumento = n.EmissorDocumento;
        r->BasedeCalculo = n.BasedeCalculo;
        r->Icms = n.Icms;
        r->Isentas = n.Isentas;
        r->Outras = n.Outras;
        r->Situacao = n.Situacao;
        r->Aliquota = n.AliquotaICMS;
        G.Sintegra.Registros50().Add(std::move(r));
    }
    for (const TSintegraVO& n : *notas) {
        const std::optional<QList<TSintegraVO>> itens = TSintegraController::Registro54e75(QString::number(n.Id));
        if (!itens)
            continue;
        for (const TSintegraVO& i : *itens) {
            auto r = Novo<TRegistro54>();
            r->CPFCNPJ = n.CPFCNPJ;
            r->Modelo = n.Modelo;
            r->Serie = n.Serie;
            r->Numero = n.Numero;
            r->CFOP = n.Cfop;
            r->NumeroItem = i.NumeroItem.toInt();
            r->Descricao = i.Descricao;
            r->CST = i.CST;
            r->Codigo = i.Codigo;
            r->Quantidade = i.Quantidade;
            r->Valor = i.Valor;
            r->ValorDescontoDespesa = i.Despesas;
            r->BasedeCalculo = i.BasedeCalculo;
            r->BaseST = i.BaseST;
            r->ValorIpi = i.ValorIpi;
            r->Aliquota = i.AliquotaICMS;
            G.Sintegra.Registros54().Add(std::move(r));
            if (i.Descricao.isEmpty())
                continue;
            auto r75 = Novo<TRegistro75>();
            r75->DataInicial = G.Inicio;
            r75->DataFinal = G.Fim;
            r75->Codigo = i.Codigo;
            r75->NCM = i.NCM;
            r75->Descricao = i.Descricao;
            r75->Unidade = i.Unidade;
            r75->AliquotaIpi = i.AliquotaIpi;
            r75->AliquotaICMS = i.AliquotaICMS;
            r75->Reducao = i.Reducao;
            r75->BaseST = i.BaseST;
            G.Sintegra.Registros75().Add(std::move(r75));
        }
    }
}

void GerarRegistro60MA(TGeracao& G)
{
    const std::optional<QList<TSintegra60MVO>> dias = TSintegraController::Tabela60M(G.DataIni, G.DataFim);
    if (!dias)
        return;
    for (const TSintegra60MVO& d : *dias) {
        auto m = Novo<TRegistro60M>();
        m->Emissao = Biblioteca::DataIsoParaData(d.DataEmissao);
        m->NumSerie = d.SerieImpressora;
        m->NumOrdem = d.NumeroEquipamento;
        m->ModeloDoc = d.ModeloDocumentoFiscal.isEmpty() ? QStringLiteral("2D") : d.ModeloDocumentoFiscal;
        m->CooInicial = d.COOInicial;
        m->CooFinal = d.COOFinal;
        m->CRZ = d.CRZ;
        m->CRO = d.CRO;
        m->VendaBruta = d.VendaBruta;
        m->ValorGT = d.GrandeTotal;
        const QDate emissao = m->Emissao;
        G.Sintegra.Registros60M().Add(std::move(m));
        if (d.Reconstruida)
            G.Reconstruidos << d;
        const std::optional<QList<TSintegra60AVO>> totais = TSintegraController::Tabela60A(d.Id);
        if (!totais)
            continue;
        for (const TSintegra60AVO& t : *totais) {
            auto a = Novo<TRegistro60A>();
            a->Emissao = emissao;
            a->NumSerie = d.SerieImpressora;
            a->StAliquota = CodigoAliquota(t.SituacaoTributaria);
            a->Valor = t.Valor;
            G.Sintegra.Registros60A().Add(std::move(a));
        }
    }
}

// The 60D of a day whose Z was rebuilt from the printer's memory, the day's items lost:
// one per tax situation of the Z's rate totals (the groups the SPED file reports of it),
// under a code of its own, "RZ" and the situation ("RZ1800", "RZF"), that a 75 names.
void GerarRegistro60DReconstruido(TGeracao& G, const TSintegra60MVO& Dia, QSet<QString>& Codigos)
{
    const QList<int> reducoes = LeituraFiscal::Todos<int>(
        ConsultaBanco::Local(),
        QStringLiteral("select ID from R02 where CRZ = ? and DATA_MOVIMENTO = ? and RECONSTRUIDA = 'S' order by ID"),
        {Dia.CRZ, Biblioteca::DataIsoParaData(Dia.DataEmissao)}, [](const TCampos& c) { return c.Inteiro("ID"); });
    if (reducoes.isEmpty())
        return;
    for (const TSpedFiscalC490VO& g : TSpedFiscalController::TabelaC490Reducao(reducoes.first())) {
        const QString situacao = g.CST == u"060"   ? QStringLiteral("F")
                                 : g.CST == u"040" ? QStringLiteral("I")
                                 : g.CST == u"041" ? QStringLiteral("N")
                                                   : QStringLiteral("%1").arg(qRound(g.TaxaICMS * 100), 4, 10, QChar(u'0'));
        auto r = Novo<TRegistro60D>();
        r->Emissao = Biblioteca::DataIsoParaData(Dia.DataEmissao);
        r->NumSerie = Dia.SerieImpressora;
        r->Codigo = QStringLiteral("RZ") + situacao;
        r->Quantidade = 1;
        r->Valor = g.SomaValor;
        r->BaseDeCalculo = g.SomaBaseICMS;
        r->StAliquota = situacao;
        r->ValorIcms = g.SomaICMS;
        const QString codigo = r->Codigo;
        G.Sintegra.Registros60D().Add(std::move(r));
        if (Codigos.contains(codigo))
            continue;
        Codigos.insert(codigo);
        auto r75 = Novo<TRegistro75>();
        r75->DataInicial = G.Sintegra.Registro10().DataInicial;
        r75->DataFinal = G.Sintegra.Registro10().DataFinal;
        r75->Codigo = codigo;
        r75->Descricao = QStringLiteral("TOTAL DE REDUCAO Z RECONSTRUIDA ") +
                         (situacao == u"F"   ? QStringLiteral("SUBST. TRIBUTARIA")
                          : situacao == u"I" ? QStringLiteral("ISENTO")
                          : situacao == u"N" ? QStringLiteral("NAO TRIBUTADO")
                                             : QStringLiteral("ALIQ. ") + FormatFloat(QStringLiteral("0.00"), g.TaxaICMS) +
                                                   u'%');
        r75->Unidade = QStringLiteral("UN");
        r75->AliquotaICMS = g.TaxaICMS;
        G.Sintegra.Registros75().Add(std::move(r75));
    }
}

void GerarRegistro60DeR(TGeracao& G)
{
    auto reconstruido = [&G](const QDate& Dia, const QString& Serie) {
        for (const TSintegra60MVO& d : G.Reconstruidos)
            if (Biblioteca::DataIsoParaData(d.DataEmissao) == Dia && d.SerieImpressora.trimmed() == Serie.trimmed())
                return true;
        return false;
    };
    for (const TSintegra60DVO& d : TSintegraController::Tabela60D(G.DataIni, G.DataFim)) {
        // A rebuilt day's items in the database are not the day's: its Z's totals stand for them.
        if (reconstruido(StrToDate(d.DataEmissao), d.SerieECF))
            continue;
        auto r = Novo<TRegistro60D>();
        r->Emissao = StrToDate(d.DataEmissao);
        r->NumSerie = d.SerieECF;
        r->Codigo = d.GTIN;
        r->Quantidade = d.SomaQuantidade;
        r->Valor = d.SomaValor;
        r->BaseDeCalculo = d.SomaBaseICMS;
        r->StAliquota = d.SituacaoTributaria;
        r->ValorIcms = d.SomaValorICMS;
        G.Sintegra.Registros60D().Add(std::move(r));
        Registro75DoProduto(G, d.GTIN, true);
    }
    QSet<QString> codigos;
    for (const TSintegra60MVO& d : G.Reconstruidos)
        GerarRegistro60DReconstruido(G, d, codigos);
    for (const TSintegra60RVO& d : TSintegraController::Tabela60R(G.DataIni, G.DataFim)) {
        auto r = Novo<TRegistro60R>();
        r->MesAno = d.MesEmissao + d.AnoEmissao;
        r->Codigo = d.GTIN;
        r->Qtd = d.SomaQuantidade;
        r->Valor = d.SomaValor;
        r->BaseDeCalculo = d.SomaBaseICMS;
        r->Aliquota = CodigoAliquota(d.SituacaoTributaria);
        G.Sintegra.Registros60R().Add(std::move(r));
        Registro75DoProduto(G, d.GTIN, false);
    }
}

// Register 61 per day: the issued NFC-e (model 65, series "U") with their ICMS from
// the items, then the manual invoices (model 02, series "D") with their stored ICMS.
void GerarRegistro61(TGeracao& G)
{
    struct TDia {
        int Primeiro = 0;
        int Ultimo = 0;
        Currency Valor;
        Currency Base;
        Currency Icms;
    };
    const QVariantList periodo{G.Inicio, G.Fim};
    QMap<QDate, TDia> nfce;
    LeituraFiscal::Todos<int>(
        ConsultaBanco::Local(),
        QStringLiteral("select C.ID, C.DATA_VENDA, C.VALOR_VENDA, C.VALOR_BASE from nfce_cabecalho C "
                       "where C.STATUS_VENDA = 'E' and C.DATA_VENDA between ? and ? order by C.ID"),
        periodo, [&nfce](const TCampos& c) {
            TDia& d = nfce[c.Campo("DATA_VENDA").toDate()];
            const int id = c.Inteiro("ID");
            d.Primeiro = d.Primeiro == 0 ? id : qMin(d.Primeiro, id);
            d.Ultimo = qMax(d.Ultimo, id);
            d.Valor += c.Moeda("VALOR_VENDA");
            d.Base += c.Moeda("VALOR_BASE");
            return 0;
        });
    LeituraFiscal::Todos<int>(
        ConsultaBanco::Local(),
        QStringLiteral("select C.DATA_VENDA, D.VALOR_TOTAL, D.TAXA_ICMS from nfce_detalhe D "
                       "join nfce_cabecalho C on C.ID = D.ID_NFCE_CABECALHO "
                       "where C.STATUS_VENDA = 'E' and C.DATA_VENDA between ? and ? order by D.ID"),
        periodo, [&nfce](const TCampos& c) {
            const Currency icms = c.Moeda("VALOR_TOTAL") * c.Numero("TAXA_ICMS") / qint64(100);
            nfce[c.Campo("DATA_VENDA").toDate()].Icms += ArredondaDecimais(icms, 2, raABNT);
            return 0;
        });
    auto adiciona = [&G](const QDate& Dia, const QString& Modelo, const QString& Serie, const TDia& D) {
        auto r = Novo<TRegistro61>();
        r->Emissao = Dia;
        r->Modelo = Modelo;
        r->Serie = Serie;
        r->NumOrdemInicial = D.Primeiro;
        r->NumOrdemFinal = D.Ultimo;
        r->Valor = D.Valor.ToDouble();
        r->BaseDeCalculo = D.Base.ToDouble();
        r->ValorIcms = D.Icms.ToDouble();
        G.Sintegra.Registros61().Add(std::move(r));
    };
    for (auto i = nfce.cbegin(); i != nfce.cend(); ++i)
        adiciona(i.key(), QStringLiteral("65"), QStringLiteral("U"), i.value());

    LeituraFiscal::Todos<int>(
        ConsultaBanco::Local(),
        QStringLiteral("select DATA_EMISSAO, sum(TOTAL_PRODUTOS) as VALOR, sum(BASE_ICMS) as BASE, sum(ICMS) as ICMS, "
                       "min(NUMERO) as PRIMEIRO, max(NUMERO) as ULTIMO from NOTA_FISCAL_CABECALHO "
                       "where DATA_EMISSAO between ? and ? group by DATA_EMISSAO order by DATA_EMISSAO"),
        periodo, [&adiciona](const TCampos& c) {
            TDia d;
            d.Primeiro = c.Inteiro("PRIMEIRO");
            d.Ultimo = c.Inteiro("ULTIMO");
            d.Valor = c.Moeda("VALOR");
            d.Base = c.Moeda("BASE");
            d.Icms = c.Moeda("ICMS");
            adiciona(c.Campo("DATA_EMISSAO").toDate(), QStringLiteral("02"), QStringLiteral("D"), d);
            return 0;
        });
}

void GerarRegistro61R(TGeracao& G)
{
    for (const TSintegra61RVO& d : TSintegraController::Tabela61R(G.DataIni, G.DataFim)) {
        auto r = Novo<TRegistro61R>();
        r->MesAno = d.MesEmissao + d.AnoEmissao;
        r->Codigo = d.GTIN;
        r->Qtd = d.SomaQuantidade;
        r->Valor = d.SomaValor;
        r->BaseDeCalculo = d.SomaBaseICMS;
        double aliquota = 0;
        r->Aliquota = TryStrToFloat(d.SituacaoTributaria, aliquota) ? aliquota / 100 : 0;
        G.Sintegra.Registros61R().Add(std::move(r));
        Registro75DoProduto(G, d.GTIN, false);
    }
}

}  // namespace

QString CodigoAliquota(const QString& Situacao)
{
    if (Biblioteca::ApenasDigitos(Situacao).isEmpty())
        return Situacao;
    const QString texto = Biblioteca::RemoveSinais(FormatFloat(QStringLiteral("00.00"), StrToFloat(Situacao)));
    return QString::fromLatin1(Biblioteca::PreencheEsquerda(texto.toLatin1(), 4, '0'));
}

void GerarSintegra(const QString& DataIni, const QString& DataFim, int CodigoConvenio, int NaturezaInformacoes,
                   int FinalidadeArquivo)
{
    if (!FDataModule)
        throw Exception(QStringLiteral("sem módulo de dados"));
    TZIVoSintegra& sintegra = *FDataModule->ZIVoSintegra;
    sintegra.LimparRegistros();
    TGeracao g{DataIni, DataFim, StrToDate(DataIni), StrToDate(DataFim), sintegra, {}};
    const QString nome = gConfiguracao.Laudo + Agora().toString(QStringLiteral("ddMMyyyyhhmmss")) + QStringLiteral(".txt");
    const QString arquivo = PastaPrograma() + nome;
    try {
        sintegra.SetFileName(arquivo);
        sintegra.SetVersaoValidador(vv524);
        GerarRegistro10e11(g, CodigoConvenio, NaturezaInformacoes, FinalidadeArquivo);
        GerarRegistro50e54e75(g);
        GerarRegistro60MA(g);
        GerarRegistro60DeR(g);
        GerarRegistro61(g);
        GerarRegistro61R(g);
    } catch (...) {
        sintegra.LimparRegistros();
        throw;
    }
    sintegra.GeraArquivo();
    TEAD_Class::SingEAD(arquivo);
    Dialogs::Informacao(QStringLiteral("Arquivo armazenado em: ") + PastaPrograma() + nome);
}

}  // namespace USintegra
