/*
 * Gives storage and starting values to globals that screens and controllers share through
 * Globais.h. The form pointers start null, which lets code such as PegaEmpresa test whether an
 * object exists before using it. Objects with constructors are built before main in the order
 * written here, but their order relative to other source files is not fixed, so no static
 * initialiser elsewhere should read them. The value-object headers are included because the
 * objects held by value, and the destructors of the unique_ptr globals, need the complete types
 * that Globais.h only forward-declares.
 */
#include "Globais.h"

#include "ClienteVO.h"
#include "ConfiguracaoVO.h"
#include "MovimentoVO.h"
#include "ProdutoVO.h"
#include "VendaVO.h"

TFDataModule* FDataModule = nullptr;
TFSplash* FSplash = nullptr;
TFConfigConexao* FConfigConexao = nullptr;
TFCaixa* FCaixa = nullptr;
TFrmConfigPDV* FrmConfigPDV = nullptr;
TFrmAdicionaItem* FrmAdicionaItem = nullptr;
TFNotaFiscal* FNotaFiscal = nullptr;
TFormNFCe* FormNFCe = nullptr;
TFEfetuaPagamento* FEfetuaPagamento = nullptr;

TConfiguracaoVO gConfiguracao;
TVendaCabecalhoVO gVendaCabecalho;
TMovimentoVO gMovimento;

QString gCNPJEmpresa;
int gIdEmpresa = 1;
int gIdImpressora = 0;
QString gMD5Programa;
QString gFlagReducaoZ;
QString gReducaoZPendente;
QDate gDataMovimentoZPendente;
QString gHoraUltimoRelatorio;
int gIdOperador = 0;
int gIdCaixa = 0;
int gIdMovimento = 0;
QString gNotaManual;
QString gClienteDocumento;
QString gClienteNome;
QStringList gListaPreVendas;
int gVendaDePreVendas = 0;
int gUsaDescontoCarregado = 0;
QStringList gListaComandas;
int gVendaDeComandas = 0;
int gEstadoTerminal = 0;
// The rights start denied, so nothing is granted before a login check has set them. They are texts
// compared with "SIM", not booleans.
QString DireitoF8 = QStringLiteral("NAO");
QString DireitoF9 = QStringLiteral("NAO");
QString DireitoF10 = QStringLiteral("NAO");
QString PermiteCancelarMesa = QStringLiteral("NAO");
QString PermiteCancelarItemPedido = QStringLiteral("NAO");
bool PermissaoConcedida = false;
// An explicit midnight, because a default-constructed QTime is null and invalid, and time
// arithmetic on it yields another invalid time.
QTime gTempoAtualizacao{0, 0, 0};
QString gTelaOrigem;
QString gPesqTabelaPreco;
QString gRetPESQUISA;
QString gRetMOSTRACONSUMO;
QString gRetVendedorCodigo;
QString gRetVendedorNome;
QString gRetTOUCH;
QString gRetPERGPDV;
QString gRetBLOQMESA;
double gRetCOUVERART = 0;
QString gRetSALTO1;
Currency gRetCONSUMACAO;
QString gRetDIVGRUPO;
QString gRetIMPD;
QString gRetPERGDIVIDE;
QString gRetPERGDESCONTO;
QString gRetPERGTAXA;
QString gRetPERGCOUVER;
// Stays an invalid QColor until a colour is assigned, which isValid can tell apart from a chosen
// black.
QColor gRetGRID;
QString gPesqLote;
QString gPesqValidade;
QString gPesqTamanho;
QString gPesqIdLote;
QString gPesqFabricacao;
QString gPesqFoto;

int gRamoEmpresa = 1;
// Owned here: assigning a new customer frees the previous one, so a raw pointer taken with get
// must not be kept across a load.
std::unique_ptr<TClienteVO> gClienteCarregado;
double gDescontoCarregado = 0;
double gAcrescimoCarregado = 0;
double gDescontoPreVenda = 0;
double gAcrescimoPreVenda = 0;
QString gObservacaoPreVenda;
int gFormaPagamentoPreVenda = 0;

QList<TVendaDetalheVO> gListaVendaDetalhe;
TVendaDetalheVO gVendaDetalhe;
TProdutoVO gProduto;
std::unique_ptr<TClienteVO> gCliente;
int gNumeroItem = 0;
Currency gValorVenda;
Currency gTotalItens;
Currency gDesconto;
Currency gAcrescimo;
Currency gDescontoMesa;
Currency gAcrescimoMesa;
Currency gImposto;
Currency gImpostoEstadual;
bool gVendaComProblemas = false;
QString gMensagemStatus;
bool gOperadorLogado = false;
bool gMenuAberto = false;
double gSaldoEstoque = 0;
QString gUFEmpresa;
QString gPerfilPAF;
QString gModoTeste;
QString gModoFacil;
QString gDesabilitaLogin;
QString gDesabilitaLoginGS;
QString gIniciaMinimizado;
QString gTouch;
QString gRZAutomatico;
QString gRZPendente;
QDate gRZPendenteDataMovimento;
Currency gRZPendenteVendaBruta;
int gQtdeAbastecimentos = 0;
QTime gTempoIntegracao{0, 0, 0};
QString gChavePublicaEAD;
QString gChavePrivadaEAD;

TFIdentificaCliente* FIdentificaCliente = nullptr;
QString gOrigemLocalizaCliente;
QString gCPFTroco;
QString gEntidadeDoacaoNome;
QString gEntidadeDoacaoCNPJ;
QString gDescricaoLancamento;
