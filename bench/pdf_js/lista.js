// Reference for the servant list benchmark: the "Relação Completa" list laid
// out with a JavaScript PDF library, from the same rows exported as CSV.
// Landscape A4, Liberation Sans embedded, page header with the column captions,
// forty rows a page, "Pág.: N de M" in the footer.
//   node lista.js ROWS.csv OUT.pdf
'use strict';
const fs = require('fs');
const PDFDocument = require('pdfkit');

function parseCsv(text) {
  const rows = [];
  let row = [], field = '', quoted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"') {
        if (text[i + 1] === '"') { field += '"'; i++; } else quoted = false;
      } else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') { row.push(field); field = ''; }
    else if (c === '\n') { row.push(field); rows.push(row); row = []; field = ''; }
    else if (c !== '\r') field += c;
  }
  if (field !== '' || row.length) { row.push(field); rows.push(row); }
  return rows;
}

const [csvPath, outPath] = process.argv.slice(2);
const table = parseCsv(fs.readFileSync(csvPath, 'utf8'));
const header = table.shift();
const col = name => header.findIndex(h => h.toUpperCase() === name);
const mm = v => v * 72 / 25.4;

function date(v) {
  if (!v) return '';
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(v);
  return m ? `${m[3]}/${m[2]}/${m[1]}` : v;
}

// Caption, field and width (mm) of each column, as the list prints them.
const columns = [
  ['ORD', null, 9], ['NOME DO SERVIDOR', 'NOME', 52], ['SIAPE', 'NUMMATRIC', 13], ['ADMISSÃO', 'DTADMISSAO', 15],
  ['UNIDADE', 'UNIDADE', 14], ['CATEGORIA', 'CATEGORIASERVIDOR', 18], ['C.H.', 'CARGAHORARIA', 14],
  ['CPF', 'CPF', 19], ['ENDEREÇO', 'ENDERECO', 42], ['BAIRRO', 'BAIRRO', 20], ['CIDADE', 'CIDADE', 18],
  ['UF', 'ESTADO', 6], ['CEP', 'CEP', 14], ['TELEFONE', 'FONERES', 20], ['SITUAÇÃO', 'SITUACAOSERVIDOR', 17],
].map(([caption, field, width]) => ({ caption, index: field ? col(field) : -1, width: mm(width), date: field === 'DTADMISSAO' }));

// The same font files the program draws with (fc-match names them).
const font = process.env.LISTA_FONTE || '/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf';
const bold = process.env.LISTA_FONTE_NEGRITO || '/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf';
const doc = new PDFDocument({ size: 'A4', layout: 'landscape', margin: 0, bufferPages: true, autoFirstPage: false });
doc.pipe(fs.createWriteStream(outPath));
doc.registerFont('r', font);
doc.registerFont('b', bold);

const left = mm(8), top = mm(10), rowH = mm(4.2), perPage = 40;
function pageHeader() {
  doc.addPage();
  doc.font('b').fontSize(11).text('RELAÇÃO DOS SERVIDORES - TODAS AS UNIDADES', left, top, { lineBreak: false });
  let x = left;
  doc.font('b').fontSize(6.5);
  for (const c of columns) {
    doc.text(c.caption, x, top + mm(8), { lineBreak: false });
    x += c.width;
  }
  doc.moveTo(left, top + mm(12)).lineTo(mm(289), top + mm(12)).lineWidth(0.5).stroke();
}

let y = 0;
table.forEach((r, n) => {
  if (n % perPage === 0) { pageHeader(); y = top + mm(13); }
  let x = left;
  doc.font('r').fontSize(6.5);
  for (const c of columns) {
    const v = c.index < 0 ? String(n + 1) : (c.date ? date(r[c.index]) : r[c.index]);
    if (v) doc.text(v, x, y, { lineBreak: false });
    x += c.width;
  }
  y += rowH;
});

const range = doc.bufferedPageRange();
for (let i = range.start; i < range.start + range.count; i++) {
  doc.switchToPage(i);
  doc.font('r').fontSize(7).text(`Pág.: ${i + 1} de ${range.count}`, mm(250), mm(200), { lineBreak: false });
}
doc.end();
