// What the three Curvicraft panels share: the event bridge to the studio (events in, raised events out), the
// payload reader, and a form built from the plug-in's settings text. Values, ranges and units are the plug-in's;
// the panel shows them and sends back what the user typed, without clamping or converting anything.
'use strict';

const CurvicraftPanel = (() => {
  const EVENT_PREFIX = 'com.adobe.csxs.events.';

  // Raises an event for the plug-in through the studio.
  function raise(type, payload = '') {
    window.parent.postMessage({ kind: 'raise', type: EVENT_PREFIX + type, payload }, location.origin);
  }

  // Calls handler(message) for every message the studio forwards: {kind: "event", type, command, payload} and
  // {kind: "close"} (the studio's close box).
  function listen(handler) {
    window.addEventListener('message', (event) => {
      if (event.source !== window.parent || event.origin !== location.origin || !event.data)
        return;
      handler(event.data);
    });
  }

  // A payload as an ordered list of [tag, text] (the elements inside <payload>), plus a map by tag.
  function parsePayload(text) {
    let elements = null;
    try {
      const xml = new DOMParser().parseFromString(text || '', 'application/xml');
      if (!xml.getElementsByTagName('parsererror').length && xml.documentElement)
        elements = [...xml.documentElement.children].map((e) => [e.tagName, e.textContent]);
    } catch {
      elements = null;
    }
    if (!elements) {
      // The settings text has no escaping: a value holding "<" or "&" is read element by element instead.
      const inner = String(text || '').replace(/^\s*<payload>/, '').replace(/<\/payload>\s*$/, '');
      elements = [];
      const re = /<([A-Za-z_][\w.-]*)>([\s\S]*?)<\/\1>/g;
      let m;
      while ((m = re.exec(inner)))
        elements.push([m[1], m[2].replace(/^<!\[CDATA\[([\s\S]*?)(\]\]>)?$/, '$1')]);
    }
    const map = Object.create(null);
    for (const [tag, value] of elements)
      if (!(tag in map)) map[tag] = value;
    return { elements, map };
  }

  // ---- Field vocabulary: labels and kinds by tag. Tags not listed here show as numbers or text by their value.

  const LABELS = {
    ope_style: 'Size mode',
    drag_style: 'Size mode',
    snap_size: 'Snap step',
    fixed_radius: 'Fixed radius',
    fixed_drag: 'Fixed length',
    fixed_face_drag: 'Fixed face length',
    fixed_len1: 'First length',
    fixed_len2: 'Second length',
    totsu_length: 'Max. length along convex angle',
    ou_length: 'Max. length along concave angle',
    effect_angle: 'Ignore angles above',
    constant_ratio: 'Constant ratio',
    preview: 'Preview',
    curr_info: 'Last',
    angle: 'Angle',
    axes: 'Axes',
    clip_style: 'Clip style',
    direction: 'Direction',
    extent: 'Extent',
    fixed_angle: 'Fixed angle',
    fixed_dir: 'Fixed direction',
    fixed_len: 'Fixed length',
    fixed_height_ratio: 'Fixed height ratio',
    handle_disp_drag: 'Show handles while dragging',
    handle_disp_type: 'Handle display',
    hrz_reflect: 'Reflect horizontally',
    vrt_reflect: 'Reflect vertically',
    increment: 'Increment',
    len_ratio: 'Length ratio (% of chord)',
    length: 'Length',
    ope_angle: 'Angle mode',
    ope_radius: 'Radius mode',
    ope_len: 'Length mode',
    rotate: 'Rotate',
    slant: 'Slant',
    snap_angle: 'Snap angle',
    snap_angle_f: 'Snap to angles',
    snap_height_ratio: 'Snap height ratio',
    snap_len: 'Snap length',
    snap_radius: 'Snap radius',
    start_dir: 'Start direction',
    start_dir_f: 'Fixed start direction',
    temp_width: 'Temporary width',
    wallpaper: 'Wallpaper',
    width: 'Width',
  };

  // Tags shown with the document's units, and tags in degrees.
  const LENGTHS = new Set(['fixed_len', 'snap_size', 'fixed_radius', 'fixed_drag', 'fixed_face_drag', 'fixed_len1', 'fixed_len2',
    'totsu_length', 'ou_length', 'length', 'snap_len', 'snap_radius', 'width', 'increment']);
  const ANGLES = new Set(['effect_angle', 'angle', 'direction', 'rotate', 'slant', 'snap_angle', 'start_dir']);

  // Switches (written "1" or "0"). fixed_len and fixed_angle are switches only for the tools in their lists
  // (a length and an angle elsewhere).
  const SWITCHES = {
    constant_ratio: null, preview: null, fixed_dir: null, handle_disp_drag: null, hrz_reflect: null, vrt_reflect: null,
    snap_angle_f: null, start_dir_f: null, temp_width: null,
    fixed_len: [2, 3],
    fixed_angle: [2],
  };

  // Choices by tag; `tools` limits a list to the tool slots whose controllers mean it.
  const FREE_SNAP_FIXED = [['0', 'Free'], ['1', 'Snap'], ['2', 'Fixed']];
  const CHOICES = [
    { tag: 'ope_style', tools: [12, 13], options: FREE_SNAP_FIXED },
    { tag: 'drag_style', tools: [14, 15, 17], options: FREE_SNAP_FIXED },
    { tag: 'drag_style', tools: [16], options: [...FREE_SNAP_FIXED, ['3', 'Fixed face']] },
    { tag: 'handle_disp_type', tools: [0, 1, 2, 4],
      options: [['0', 'Every anchor'], ['1', 'The edited part'], ['2', 'Every handle']] },
    { tag: 'ope_style', tools: [10], label: 'Shape', options: [['0', 'Smooth bump'], ['1', 'Pointed spike']] },
  ];

  // Written by the plug-in for display only, never read back.
  const INFO = new Set(['units', 'curr_info', 'version']);

  // A tool's choice list may name its field itself (the same tag means different settings in different tools).
  function labelFor(tag, index) {
    const entry = CHOICES.find((c) => c.tag === tag && c.label && (!c.tools || c.tools.includes(index)));
    if (entry)
      return entry.label;
    if (LABELS[tag])
      return LABELS[tag];
    const words = tag.replace(/_/g, ' ').trim();
    return words.charAt(0).toUpperCase() + words.slice(1);
  }

  function choicesFor(tag, index) {
    const entry = CHOICES.find((c) => c.tag === tag && (!c.tools || c.tools.includes(index)));
    return entry ? entry.options : null;
  }

  function isSwitch(tag, index) {
    if (!(tag in SWITCHES))
      return false;
    const tools = SWITCHES[tag];
    return tools === null || tools.includes(index);
  }

  // ---- Settings form ----------------------------------------------------------------------------------------

  // A form for one tool or dialog. `index` is the tool or dialog index of the settings; `ranges` holds
  // {min: {tag: text}, max: {tag: text}} from SendMinValues/SendMaxValues. onEdit(tag) is called after each
  // committed edit.
  class SettingsForm {
    constructor(container, { onEdit, skip = [] } = {}) {
      this.container = container;
      this.onEdit = onEdit || (() => {});
      this.skip = new Set(skip);
      this.key = '';
      this.tags = [];
      this.units = '';
    }

    // Shows params (an ordered [tag, text] list). The form is rebuilt only when the tool or its tags change,
    // so that focus and an edit in progress survive a refresh of the values.
    show(index, elements, ranges) {
      const units = elements.find(([tag]) => tag === 'units');
      this.units = units ? units[1] : '';
      const shown = elements.filter(([tag]) => tag !== 'units' && !this.skip.has(tag));
      const key = JSON.stringify([index, this.units, shown.map(([tag]) => tag), ranges]);
      if (key !== this.key) {
        this.key = key;
        this.build(index, shown, ranges);
      }
      for (const [tag, value] of shown)
        this.setValue(tag, value);
    }

    clear(message) {
      this.key = '';
      this.tags = [];
      this.container.replaceChildren();
      if (message) {
        const p = document.createElement('p');
        p.className = 'empty';
        p.textContent = message;
        this.container.append(p);
      }
    }

    build(index, shown, ranges) {
      this.container.replaceChildren();
      this.tags = [];
      for (const [tag] of shown) {
        const row = document.createElement('div');
        row.className = 'row';
        row.dataset.tag = tag;
        const label = document.createElement('label');
        label.textContent = labelFor(tag, index);
        let control;
        const choices = choicesFor(tag, index);
        const hasRange = ranges && ranges.min && ranges.max && tag in ranges.min && tag in ranges.max;
        if (INFO.has(tag)) {
          control = document.createElement('output');
          row.classList.add('info');
        } else if (choices) {
          control = document.createElement('select');
          for (const [value, text] of choices) {
            const option = document.createElement('option');
            option.value = value;
            option.textContent = text;
            control.append(option);
          }
        } else if (isSwitch(tag, index)) {
          control = document.createElement('input');
          control.type = 'checkbox';
          row.classList.add('switch');
        } else {
          control = document.createElement('input');
          control.type = 'number';
          control.step = 'any';
          control.inputMode = 'decimal';
          if (hasRange) {
            control.min = ranges.min[tag];
            control.max = ranges.max[tag];
            control.title = `${ranges.min[tag]} to ${ranges.max[tag]}`;
          }
        }
        control.id = tag;
        control.name = tag;
        label.htmlFor = tag;
        if (!INFO.has(tag)) {
          this.tags.push(tag);
          control.addEventListener('change', () => {
            if (control.type === 'number' && (control.validity.badInput || control.value.trim() === ''))
              return;
            this.onEdit(tag);
          });
          if (control.type === 'number') {
            control.addEventListener('keydown', (e) => {
              if (e.key === 'Enter') {
                e.preventDefault();
                control.dispatchEvent(new Event('change'));
              }
            });
          }
        }
        if (control.type === 'checkbox' || control.tagName === 'OUTPUT') {
          row.append(...(control.type === 'checkbox' ? [control, label] : [label, control]));
        } else {
          row.append(label);
          const field = document.createElement('div');
          field.className = 'field';
          field.append(control);
          const unit = LENGTHS.has(tag) ? this.units : ANGLES.has(tag) ? '°' : '';
          if (unit && control.tagName === 'INPUT') {
            const suffix = document.createElement('span');
            suffix.className = 'unit';
            suffix.textContent = unit;
            field.append(suffix);
          }
          row.append(field);
        }
        this.container.append(row);
      }
    }

    control(tag) {
      return this.container.querySelector(`[name="${CSS.escape(tag)}"]`);
    }

    setValue(tag, value) {
      const control = this.control(tag);
      if (!control)
        return;
      if (control.tagName === 'OUTPUT') {
        control.textContent = value;
        return;
      }
      if (control.type === 'checkbox') {
        control.checked = !(value === '0' || value === 'false' || value === '');
      } else if (control.tagName === 'SELECT') {
        if (![...control.options].some((o) => o.value === value)) {
          const option = document.createElement('option');
          option.value = value;
          option.textContent = value;
          control.append(option);
        }
        control.value = value;
      } else {
        // An edit in progress (focused, changed since the plug-in's last value) is not overwritten.
        const editing = document.activeElement === control && control.dataset.shown !== undefined &&
          control.value !== control.dataset.shown;
        if (editing)
          return;
        control.value = value;
      }
      control.dataset.shown = valueOf(control);
    }

    // The edited tags as settings text, in the order the plug-in wrote them: only values that differ from what
    // the plug-in last sent (or from what was sent since), so that a value shown rounded in other units than
    // points is never written back unless the user changed it.
    text() {
      let text = '';
      for (const tag of this.tags) {
        const control = this.control(tag);
        const value = valueOf(control);
        if (value !== control.dataset.shown)
          text += `<${tag}>${value}</${tag}>`;
      }
      return text;
    }

    // The values just sent become the values the plug-in holds.
    sent() {
      for (const tag of this.tags) {
        const control = this.control(tag);
        control.dataset.shown = valueOf(control);
      }
    }
  }

  function valueOf(control) {
    if (control.type === 'checkbox')
      return control.checked ? '1' : '0';
    return String(control.value).trim();
  }

  // A panel menu: a button with a pop-up list of items; onSelect(id) for the chosen one.
  function panelMenu(button, menu, onSelect) {
    const close = () => { menu.hidden = true; button.setAttribute('aria-expanded', 'false'); };
    button.addEventListener('click', (e) => {
      e.stopPropagation();
      const open = menu.hidden;
      close();
      if (open) {
        menu.hidden = false;
        button.setAttribute('aria-expanded', 'true');
        menu.querySelector('[role="menuitem"]')?.focus();
      }
    });
    menu.addEventListener('click', (e) => {
      const item = e.target.closest('[data-menu-id]');
      if (!item) return;
      close();
      onSelect(item.dataset.menuId);
    });
    menu.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') { e.preventDefault(); close(); button.focus(); }
    });
    document.addEventListener('click', (e) => { if (!menu.contains(e.target)) close(); });
  }

  return { raise, listen, parsePayload, SettingsForm, panelMenu, labelFor };
})();
