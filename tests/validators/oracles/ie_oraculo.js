// Prints random state registrations whose check digits npm br-validations 0.3.1
// accepts, COUNT per format, one per line as "UF REGISTRATION PLACE", PLACE being
// the index (from 0) of the rightmost check digit.
//   node ie_oraculo.js NODE_MODULES COUNT SEED
//
// The bodies follow the formats the till accepts; the check digits are the one
// choice (of 10, or 100 for two digits) that br-validations validates. Where
// br-validations knows the format under other terms, the registration is handed
// to it in an equivalent form:
//   - AC, RO and TO of 9 digits: not in br-validations. AC and TO weigh like ES
//     (9 8 7 6 5 4 3 2, modulus 11); RO of 9 weighs digits 4 to 8 with 6 5 4 3 2
//     like the last places of its 14-digit form, so it is checked as that form
//     with zeros in front.
//   - AL: br-validations takes only a third digit of 0, 3, 5, 7 or 8; other
//     bodies are checked by the ES rule, which computes the same digit.
//   - TO of 11 digits: br-validations takes "01", "02", "03" or "99" in places 3
//     and 4, which do not count; other pairs are checked as "01".
//   - RN of 10 digits: br-validations compares the digit with the ninth place, so
//     no registration passes it. The digit (weights 10 to 2 over places 1 to 9,
//     modulus 11) is the second digit of an MG registration "000" + places 1-9;
//     MG also checks its first digit, which fixes place 9.
//   - MT of 9 digits, which the till fills to 11: checked as "00" + registration.
//   - AP below 030000010 gets 5 added by the till but not by br-validations; the
//     body 03000000 is skipped.
'use strict'
const path = require('path')

const [modulos, quantosTexto, sementeTexto] = process.argv.slice(2)
if (!modulos || !quantosTexto) {
  console.error('usage: node ie_oraculo.js NODE_MODULES COUNT SEED')
  process.exit(2)
}
const BrV = require(path.join(path.resolve(modulos), 'br-validations'))
const quantos = Number(quantosTexto)

let semente = Number(sementeTexto || 1) >>> 0
function aleatorio () { // mulberry32
  semente = (semente + 0x6D2B79F5) >>> 0
  let t = semente
  t = Math.imul(t ^ (t >>> 15), t | 1)
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61)
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296
}

const igual = uf => r => [uf, r]
const formatos = [
  { uf: 'AC', padrao: '0 1 d d d d d d X', oraculo: igual('ES') },
  { uf: 'AC', padrao: '0 1 d d d d d d d d d X Y' },
  { uf: 'AL', padrao: '2 4 d d d d d d X', oraculo: r => [/^24[03578]/.test(r) ? 'AL' : 'ES', r] },
  { uf: 'AP', padrao: '0 3 d d d d d d X', pular: r => r.startsWith('03000000') },
  { uf: 'AM', padrao: 'd d d d d d d d X' },
  { uf: 'BA', padrao: 'd d d d d d d Y X' },
  { uf: 'BA', padrao: 'd d d d d d Y X' },
  { uf: 'CE', padrao: '0 d d d d d d d X' },
  { uf: 'DF', padrao: '0 7 d d d d d d d d d X Y' },
  { uf: 'ES', padrao: 'd d d d d d d d X' },
  { uf: 'GO', padrao: '1 015 d d d d d d X' },
  { uf: 'MA', padrao: '1 2 d d d d d d X' },
  { uf: 'MT', padrao: 'd d d d d d d d d d X' },
  { uf: 'MT', padrao: 'd d d d d d d d X', oraculo: r => ['MT', '00' + r] },
  { uf: 'MS', padrao: '2 8 d d d d d d X' },
  { uf: 'MG', padrao: 'd d d d d d d d d d d X Y' },
  { uf: 'PA', padrao: '1 5 d d d d d d X' },
  { uf: 'PB', padrao: '1 6 d d d d d d X' },
  { uf: 'PR', padrao: 'd d d d d d d d X Y' },
  { uf: 'PE', padrao: '1 8 123456789 d d d d d d d d d d X' },
  { uf: 'PE', padrao: 'd d d d d d d X Y' },
  { uf: 'PI', padrao: '1 9 d d d d d d X' },
  { uf: 'RJ', padrao: '1789 d d d d d d X' },
  { uf: 'RN', padrao: '2 0 d d d d d d X' },
  { uf: 'RN', padrao: '2 0 d d d d d d W X', oraculo: r => ['MG', '000' + r] },
  { uf: 'RS', padrao: '01234 d d d d d d d d X' },
  { uf: 'RO', padrao: '123456789 d d d d d d d X', oraculo: r => ['RO', '00000000' + r.slice(3)] },
  { uf: 'RO', padrao: 'd d d d d d d d d d d d d X' },
  { uf: 'RR', padrao: '2 4 d d d d d d X' },
  { uf: 'SC', padrao: 'd d d d d d d d X' },
  { uf: 'SE', padrao: 'd d d d d d d d X' },
  { uf: 'SP', padrao: 'P d d d d d d d d X d d d' },
  { uf: 'SP', padrao: 'd d d d d d d d X d d Y' },
  { uf: 'TO', padrao: '2 9 09 1239 d d d d d d X',
    oraculo: r => ['TO', /^..(0[123]|99)/.test(r) ? r : r.slice(0, 2) + '01' + r.slice(4)] },
  { uf: 'TO', padrao: 'd d d d d d d d X', oraculo: igual('ES') }
]

// Every place is a set of characters: 'd' any digit, X, Y (and W, a place the
// oracle fixes) the places to search; otherwise the characters listed.
function sorteiaCorpo (posicoes) {
  return posicoes.map(p => {
    if (p === 'X' || p === 'Y' || p === 'W') return p
    const opcoes = p === 'd' ? '0123456789' : p
    return opcoes[Math.floor(aleatorio() * opcoes.length)]
  })
}

function completa (corpo, formato) {
  const livres = corpo.map((c, i) => /[XYW]/.test(c) ? i : -1).filter(i => i >= 0)
  const validos = []
  for (let n = 0; n < Math.pow(10, livres.length); n++) {
    const r = corpo.slice()
    let resto = n
    for (const i of livres) { r[i] = String(resto % 10); resto = Math.floor(resto / 10) }
    const texto = r.join('')
    const [uf, valor] = (formato.oraculo || igual(formato.uf))(texto)
    if (BrV.ie(uf).validate(valor)) validos.push(texto)
  }
  return validos
}

const linhas = []
for (const formato of formatos) {
  const posicoes = formato.padrao.split(' ')
  let feitos = 0
  while (feitos < quantos) {
    const corpo = sorteiaCorpo(posicoes)
    if (formato.pular && formato.pular(corpo.join(''))) continue
    const validos = completa(corpo, formato)
    if (validos.length !== 1) {
      console.error(formato.uf + ' ' + formato.padrao + ': ' + validos.length + ' valid endings for ' + corpo.join(''))
      process.exit(1)
    }
    const ultimoDigito = Math.max(posicoes.lastIndexOf('X'), posicoes.lastIndexOf('Y'))
    linhas.push(formato.uf + ' ' + validos[0] + ' ' + ultimoDigito)
    feitos++
  }
}
console.log(linhas.join('\n'))
