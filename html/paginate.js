'use strict';
// Lays the text of each page box out onto boxes of its paper's size: whole lines and blocks go
// on to further boxes, a paragraph splits at a line boundary, and each box gets the overlays,
// page number and page count of its place. Without this script each box grows with its text.
(function () {
  const roman = (n, upper) => {
    if (n <= 0 || n >= 4000) return String(n);
    const v = [1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1];
    const s = ['m', 'cm', 'd', 'cd', 'c', 'xc', 'l', 'xl', 'x', 'ix', 'v', 'iv', 'i'];
    let out = '';
    for (let i = 0; i < v.length; i++)
      for (; n >= v[i]; n -= v[i]) out += s[i];
    return upper ? out.toUpperCase() : out;
  };
  const numeral = (n, style) => style === 0 ? String(n) : roman(n, style === 2);
  const px = v => parseFloat(v) || 0;
  const atomic = e => e instanceof SVGElement ||
      /^(RUBY|IMG|BR)$/.test(e.tagName) ||
      e.matches('.vobj, .fixsp, .unrendered');

  // The rectangles of a paragraph's content in order: those of each text node's pieces on
  // each line, and those of atomic inline elements.
  function fragments(node, out) {
    for (let c = node.firstChild; c; c = c.nextSibling) {
      if (c.nodeType === 3) {
        if (!c.length) continue;
        const r = document.createRange();
        r.selectNodeContents(c);
        const rects = r.getClientRects();
        for (let i = 0; i < rects.length; i++)
          if (rects[i].height > 0) out.push({node: c, index: i, rect: rects[i], rects: rects});
      } else if (c.nodeType === 1) {
        if (c.tagName === 'BR') continue;
        if (atomic(c)) {
          const b = c.getBoundingClientRect();
          if (b.height > 0) out.push({node: c, index: -1, rect: b});
        } else {
          fragments(c, out);
        }
      }
    }
  }

  // The offset in text node t where its piece on line k (its k-th rectangle) starts.
  function lineStart(f) {
    const t = f.node, mid = (f.rects[f.index - 1].top + f.rect.top) / 2;
    const r = document.createRange();
    let lo = 0, hi = t.length;
    while (lo < hi) {
      const m = (lo + hi) >> 1;
      r.setStart(t, m);
      r.setEnd(t, m + 1);
      if (r.getBoundingClientRect().top > mid) hi = m; else lo = m + 1;
    }
    const code = t.data.charCodeAt(lo);
    if (code >= 0xDC00 && code < 0xE000 && lo > 0) lo--;
    return lo;
  }

  // The lines of a paragraph that can be split: each one's top and bottom (px from origin) and
  // where it starts; null for a paragraph that moves whole.
  function linesOf(par, origin) {
    const cs = getComputedStyle(par);
    if (cs.writingMode !== 'horizontal-tb' || cs.direction === 'rtl' ||
        par.querySelector(':scope > .lead')) return null;
    const frags = [];
    fragments(par, frags);
    const lines = [];
    let cur = null, prev = null;
    for (const f of frags) {
      const r = f.rect;
      if (!cur || (r.left < prev.right - 0.5 && r.top > prev.top + 0.5) || r.top >= cur.bottom) {
        cur = {top: r.top, bottom: r.bottom, first: f};
        lines.push(cur);
      } else {
        cur.top = Math.min(cur.top, r.top);
        cur.bottom = Math.max(cur.bottom, r.bottom);
      }
      prev = r;
    }
    if (lines.length < 2) return null;
    const box = par.getBoundingClientRect();
    const out = [];
    for (let j = 0; j < lines.length; j++) {
      const top = j === 0 ? box.top : (lines[j - 1].bottom + lines[j].top) / 2;
      const bottom = j + 1 === lines.length ? box.bottom : (lines[j].bottom + lines[j + 1].top) / 2;
      out.push({top: top - origin, bottom: bottom - origin, first: lines[j].first});
    }
    return out;
  }

  // Where a line starts, as the node before which the paragraph is cut and, for a text node,
  // the offset in it.
  function position(f) {
    if (f.index <= 0) return {node: f.node, offset: 0};
    return {node: f.node, offset: lineStart(f)};
  }

  const flowItem = e => !e.classList.contains('overlay') && e.tagName !== 'STYLE' &&
      getComputedStyle(e).position !== 'absolute';

  // The cuts of one page box: before an item, or inside a paragraph at a line.
  function plan(section, state) {
    const cs = getComputedStyle(section);
    const height = px(section.style.minHeight);
    const room = height - px(cs.paddingTop) - px(cs.paddingBottom);
    const cuts = [];
    if (!(room > 0) || (cs.columnCount !== 'auto' && +cs.columnCount > 1)) return cuts;
    const origin = section.getBoundingClientRect().top + px(cs.paddingTop);
    const items = [...section.children].filter(flowItem);
    let start = 0, placed = false, full = false, prevEnd = 0;
    const newPage = (cut, at) => {
      cuts.push(cut);
      state.page += state.step;
      start = at;
      placed = full = false;
    };
    for (let i = 0; i < items.length; i++) {
      const e = items[i];
      if (full) newPage({item: e}, prevEnd);
      if (e.classList.contains('cbreak')) {
        const cond = +e.dataset.if;
        const take = cond === 2 ? room - (prevEnd - start) <= px(e.dataset.space)
                                : (state.page % 2 === 0) === (cond === 0);
        if (take && placed) newPage({item: e}, prevEnd);
        continue;
      }
      const end = e.getBoundingClientRect().bottom - origin;
      let lines, from = 0;
      for (;;) {
        if (end - start <= room + 0.5) break;
        if (lines === undefined) lines = linesOf(e, origin);
        if (!lines) {
          if (placed) {
            newPage({item: e}, prevEnd);
            continue;
          }
          full = true;
          break;
        }
        let j = from;
        while (j < lines.length && lines[j].bottom - start <= room + 0.5) j++;
        if (j === from) {
          if (placed && from === 0) {
            newPage({item: e}, prevEnd);
            continue;
          }
          j = from + 1;
        }
        if (j >= lines.length) {
          full = true;
          break;
        }
        const justify = getComputedStyle(e).textAlign === 'justify';
        newPage({item: e, at: position(lines[j].first), justify: justify}, lines[j].top);
        from = j;
      }
      placed = true;
      prevEnd = end;
    }
    return cuts;
  }

  // Text nodes cut where lines start, each piece a node of its own, so that every cut is
  // before a node; each piece copied once, however many cuts a node has.
  function cutText(cuts) {
    const byNode = new Map();
    for (const c of cuts)
      if (c.at && c.at.node.nodeType === 3 && c.at.offset > 0) {
        if (!byNode.has(c.at.node)) byNode.set(c.at.node, []);
        byNode.get(c.at.node).push(c);
      }
    for (const [t, list] of byNode) {
      list.sort((a, b) => a.at.offset - b.at.offset);
      const data = t.data, head = list[0].at.offset;
      let after = t;
      for (let k = 0; k < list.length; k++) {
        const from = list[k].at.offset;
        const to = k + 1 < list.length ? list[k + 1].at.offset : data.length;
        const piece = document.createTextNode(data.substring(from, to));
        after.after(piece);
        after = piece;
        list[k].at = {node: piece, offset: 0};
      }
      t.data = data.substring(0, head);
    }
  }

  function split(section, cuts, height) {
    const boxes = [section];
    section.style.height = height + 'px';
    if (!cuts.length) return boxes;
    cutText(cuts);
    const overlays = [...section.children].filter(e => e.classList.contains('overlay'));
    const range = document.createRange();
    const made = [];
    for (let k = cuts.length - 1; k >= 0; k--) {
      const c = cuts[k];
      let first = c.item;
      if (c.at) {
        const par = c.item;
        range.setStartBefore(c.at.node);
        range.setEnd(par, par.childNodes.length);
        const rest = par.cloneNode(false);
        rest.append(range.extractContents());
        rest.classList.add('cont');
        rest.style.textIndent = '';
        rest.style.marginTop = '';
        if (c.justify) par.style.textAlignLast = 'justify';
        par.after(rest);
        first = rest;
      }
      const box = section.cloneNode(false);
      delete box.dataset.number;
      range.setStartBefore(first);
      range.setEnd(section, section.childNodes.length);
      box.append(range.extractContents());
      box.prepend(...overlays.map(o => o.cloneNode(true)));
      section.after(box);
      made.push(box);
    }
    return boxes.concat(made.reverse());
  }

  // A box that a conditional break began joins the box before it; the break becomes a mark
  // in the flow, decided here.
  function joinConditional(doc) {
    for (const s of doc.querySelectorAll(':scope > section.page[data-cbreak]')) {
      const before = s.previousElementSibling;
      if (!before || !before.matches('section.page')) continue;
      const mark = document.createElement('div');
      mark.className = 'cbreak';
      mark.dataset.if = s.dataset.cbreak;
      before.append(mark);
      for (const c of [...s.childNodes])
        if (!(c.nodeType === 1 && c.classList.contains('overlay'))) before.append(c);
      s.remove();
    }
  }

  function paginate() {
    const doc = document.querySelector('main.doc');
    if (!doc || document.documentElement.dataset.pages) return;
    const began = performance.now();
    joinConditional(doc);
    const sections = [...doc.querySelectorAll(':scope > section.page')];
    const state = {page: 1, step: 1};
    const plans = [];
    for (const s of sections) {
      if (s.dataset.number !== undefined) state.page = +s.dataset.number;
      state.step = s.dataset.step !== undefined ? +s.dataset.step : 1;
      plans.push(plan(s, state));
      state.page += state.step;
    }
    let boxes = [];
    sections.forEach((s, i) => {
      boxes = boxes.concat(split(s, plans[i], px(s.style.minHeight)));
    });
    let n = 1, step = 1, index = 0;
    for (const b of boxes) {
      index++;
      if (b.dataset.number !== undefined) n = +b.dataset.number; else if (index > 1) n += step;
      step = b.dataset.step !== undefined ? +b.dataset.step : 1;
      if (b.dataset.box !== undefined && (index - +b.dataset.box) % 2 !== 0) {
        const l = b.style.paddingLeft;
        b.style.paddingLeft = b.style.paddingRight;
        b.style.paddingRight = l;
        for (const o of b.querySelectorAll(':scope > .overlay')) {
          const ol = o.style.left;
          o.style.left = o.style.right;
          o.style.right = ol;
        }
      }
      for (const o of b.querySelectorAll(':scope > .overlay[data-on]'))
        o.hidden = (o.dataset.on === 'odd') !== (n % 2 !== 0);
      for (const v of b.querySelectorAll('[data-pn]')) v.textContent = numeral(n, +v.dataset.pn);
    }
    for (const v of document.querySelectorAll('[data-tp]'))
      v.textContent = numeral(boxes.length, +v.dataset.tp);
    const total = document.getElementById('total-pages');
    if (total) total.remove();
    performance.measure('paginate', {start: began});
    document.documentElement.dataset.pages = boxes.length;
    document.dispatchEvent(new Event('paginated'));
  }

  if (document.fonts && document.fonts.ready) document.fonts.ready.then(paginate);
  else paginate();
})();
